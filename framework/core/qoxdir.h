#pragma once

#include <QString>

// Where the application's and the user's standard folders lie.
class QoxDir
{
public:
    enum Kind {
        ApplicationDir = 0,
        HomeDir = 1,
        ApplicationDataDir = 2,
        AppDataDir = 3,
        DocumentsDir = 4,
        MusicDir = 5,
        PicturesDir = 6,
        VideoDir = 7
    };

    // Path with "/" separators; an unknown kind gives an empty string.
    static QString path(int kind);
};
