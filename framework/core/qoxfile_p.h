#pragma once

// Internal to QoxCore: the path rules of QoxFile for a given program directory,
// so that build trees can be checked without moving the program.

#include "qoxcore.h"

#include <QString>

namespace QoxFilePrivate {

QOXCORE_EXPORT QString programDirectory();
QOXCORE_EXPORT QString confFilePath(const QString &programDir, const QString &fileName);
QOXCORE_EXPORT QString libraryFilePath(const QString &programDir, const QString &projectName,
                                       const QString &projectPath, const QString &libraryName);

} // namespace QoxFilePrivate
