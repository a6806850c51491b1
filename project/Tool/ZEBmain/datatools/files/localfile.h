#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The data-logger CSV files on the PC: their folder, and listing, copying
// and removing files in it, with the arguments and listing lines of the
// device's files (RemoteFile).
class LocalFile
{
public:
    LocalFile() = default;
    ~LocalFile() = default;

    // <documents>[/<organisation>][/<application>]/ValueRecorder; the
    // stand-alone viewer ("ZEB-DataViewer") shares the tool's ("ZEB") folder.
    static QString standardDirectory();
    // Appends one line per CSV file of the folder, unsorted; a missing
    // folder lists nothing. True.
    static bool getFileList(QStringList &lines);
    // Copies the folder's file name to targetPath; on any failure the
    // target stays as it was.
    static bool copyFile(const QString &name, const QString &targetPath);
    // Copies each file of the folder into directory under its name,
    // replacing a file there; true when all were copied.
    static bool copyFiles(const QStringList &names, const QString &directory);
    // Removes the files from the folder. True.
    static bool removeFiles(QStringList &names);

    // One listing line: "name\ttime\tsize", time and size in the system
    // locale's short forms.
    static QString listingLine(const QString &name, const QDateTime &lastModified, qint64 size);
};
