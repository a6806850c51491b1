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
    static QString confFilePath(const QString &fileName);
    static QString libraryFilePath(const QString &projectName, const QString &projectPath,
                                   const QString &libraryName);
};
