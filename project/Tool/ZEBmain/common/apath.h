#pragma once

#include <QString>

// Application folders, with folder creation and recursive removal. All
// answers are computed on each call.
class APath
{
public:
    APath();
    ~APath();
    APath(const APath &) = delete;
    APath &operator=(const APath &) = delete;

    static QString concat(const QString &path1, const QString &path2);
    static QString applicationDir();
    static QString configDir();
    static QString localConfigDir();
    static QString dataDir();
    static QString documentsDir();
    static QString programDataDir();
    static QString picturesDir();
    static QString tempDir();
    static QString applicationTempDir();

    static bool create(const QString &path);
    static bool remove(const QString &path);
    static bool removeContents(const QString &path);

private:
    class Private;
    Private *d;
};
