#pragma once

#include <QString>

// The folders the tool's file dialogs and data use, with "/" separators.
class StandardPaths
{
public:
    enum StandardPath {
        ExecutableLocation = 1,
        DesktopLocation = 2,
        DocumentsLocation = 3,
        ApplicationsDocumentsLocation = 4,
        ApplicationsLocation = 5,
        TempLocation = 6,
        HomeLocation = 7,
        DataLocation = 8,
        ConfigLocation = 9,
        PicturesLocation = 10,
        MusicLocation = 11,
        MoviesLocation = 12,
        DownloadsLocation = 13,
        CommonAppDataLocation = 14
    };

    // Empty for an unknown location; create makes the folder with its parents.
    static QString location(StandardPath location, bool create = false);
};
