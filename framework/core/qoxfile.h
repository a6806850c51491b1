#pragma once

#include "qoxcore.h"

#include <QFile>
#include <QString>

// A file with helpers to read whole texts, to rewrite a file only when its text
// changes, and to find the configuration file and the system's libraries.
class QOXCORE_EXPORT QoxFile : public QFile
{
public:
    QoxFile();

    // The rest of this open file, up to its first zero byte, one character per byte.
    QString readAllText();

    static QString readAllText(const QString &fileName);
    // Always false; a file that can't be written is left as it is.
    static bool updateFile(const QString &fileName, const QString &text);
    // The file beside the program, else the development tree's
    // "<tree>/project/<developmentName or fileName>" when the program runs in a
    // "build-" folder. A missing file is logged unless quiet.
    static QString confFilePath(const QString &fileName, bool quiet = false,
                                const QString &developmentName = QString());
    static QString libraryFilePath(const QString &projectName, const QString &projectPath,
                                   const QString &libraryName);
    // "lib<base>.so" in `folder` for a plug-in named in the configuration:
    // "{SUBNAME}" (appended when absent) becomes `subName`, the base name ends
    // at the first dot. Only plain names: a name with a folder part (or a NUL)
    // gives an empty path, so a configured name can't reach another folder.
    static QString pluginFilePath(const QString &folder, const QString &name,
                                  const QString &subName = QString());
    // A library of the development layout with a "release" folder; a missing
    // file is logged.
    static QString releaseLibraryFilePath(const QString &name);
};
