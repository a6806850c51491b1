#pragma once

#include <QString>
#include <QStringList>

// The block help libraries Blocks<Name>Help.<lang>: plug-ins whose only
// content is the resource tree of their pages, registered while they are
// loaded. Only the fixed names below are loaded, only from the plug-in
// folder, and they stay loaded for the life of the process.
class HelpLibraries
{
public:
    // The thirteen library names, "BlocksCommHelp.de" ... "BlocksYfmCommHelp.en".
    static QStringList names();
    // "<pluginDir>/lib<name>.so".
    static QString filePath(const QString &pluginDir, const QString &name);
    // Loads every library of names() from pluginDir that is not loaded yet;
    // returns one line per library that could not be loaded, naming its file.
    static QStringList load(const QString &pluginDir);
    // Loads one help library file and keeps it loaded; "" on success, else
    // what failed, naming the file. A file that loads but lacks
    // initHelpLib is unloaded again.
    static QString loadFile(const QString &path);
    // The names loaded so far.
    static QStringList loaded();
};
