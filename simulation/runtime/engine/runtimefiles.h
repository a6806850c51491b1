#pragma once
// The runtime's file lookups. Each kind has one rule, in QoxFile (the
// configuration, libraries and plug-ins) or in the tool's settings; these
// add only what the runtime needs on top.

#include <QString>

namespace RuntimeFiles {

// QoxFile::libraryFilePath, with the debug line "libraryFilePath" and the
// result, so a run log shows which library the runtime took.
QString libraryFilePath(const QString &projectName, const QString &projectPath,
                        const QString &libraryName);

// The absolute folder of the per-user settings file (the tool's settings,
// named after organisation, application and program file).
QString userSettingsDir();

} // namespace RuntimeFiles

// The per-user data folder (made with its parents), with forward slashes:
// the root of the device's files and of the file service.
QString dataLocationPath();
