#pragma once
// A program folder whose plug-in folder holds the engine's fixture libraries
// and real block libraries, and the engine set up over some of them.

#include "runtimetestfolders.h"

#include <QString>
#include <QStringList>

#include <memory>

class FunctionblockLibraries;

class EnginePlugins
{
public:
    EnginePlugins();
    ~EnginePlugins();
    bool isValid() const { return m_valid; }
    QString root() const { return m_folders.root(); }
    QString pluginFolder() const;
    QString pluginPath(const QString &name) const;
    // A function of a fixture, resolved from the loaded library.
    void *resolve(const QString &library, const char *symbol) const;
    FunctionblockLibraries &libraries() { return *m_libraries; }
    // Loads the libraries, sizes the test area, initialises the engine and
    // hands the addresses to the libraries; false when one does not load.
    bool startEngine(const QStringList &names);

private:
    RuntimeTestFolders m_folders;
    std::unique_ptr<FunctionblockLibraries> m_libraries;
    bool m_valid = false;
};
