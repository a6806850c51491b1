#pragma once

// Internal to QoxCore: the path rules of QoxFile for a given program directory,
// so that build trees can be checked without moving the program.

#include "qoxcore.h"

#include <QString>

namespace QoxFilePrivate {

// The folder of the running program, or the one a test set.
QOXCORE_EXPORT QString programDirectory();
// Tests bring their own program folder (configuration, plug-ins); empty
// returns to the real one.
QOXCORE_EXPORT void setProgramDirectoryForTests(const QString &folder);
QOXCORE_EXPORT QString confFilePath(const QString &programDir, const QString &fileName,
                                    bool quiet = false, const QString &developmentName = QString());
QOXCORE_EXPORT QString releaseLibraryFilePath(const QString &programDir, const QString &name);
QOXCORE_EXPORT QString libraryFilePath(const QString &programDir, const QString &projectName,
                                       const QString &projectPath, const QString &libraryName);

} // namespace QoxFilePrivate
