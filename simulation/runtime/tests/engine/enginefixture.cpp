/*
 * Copies the fixture libraries and BlocksLinear into a plug-in folder of the object's own, loads
 * the named ones and sets the engine up over them. m_libraries exists once every copy has
 * succeeded, so isValid must hold before startEngine or libraries is called. The engine's state is
 * global, so the destructor puts it back and two of these objects must not overlap.
 */
#include "enginefixture.h"

#include "blockengine.h"
#include "functionblocklibraries.h"
#include "mempool.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

namespace {
const char *const fixtures[] = {"EngineTypes", "EngineNoSystem", "EngineNoZero", "EngineSevenA", "EngineSevenB",
                                "EngineEmpty", "EngineBadTable", "EngineExtFirst", "EngineExtSecond", "EngineExtNull", "EngineValues", "EngineBoard",
                                "EngineFieldbus"};
}

EnginePlugins::EnginePlugins()
{
    if (!m_folders.isValid() || !QDir().mkpath(pluginFolder()))
        return;
    // Copies: a plug-in resolves its own dependencies from where it lies.
    for (const char *name : fixtures)
        if (!QFile::copy(QStringLiteral(FIXTURE_DIR "/lib%1.so").arg(QLatin1String(name)), pluginPath(name)))
            return;
    if (!QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so"), pluginPath("BlocksLinear")))
        return;
    m_libraries = std::make_unique<FunctionblockLibraries>();
    m_valid = true;
}

EnginePlugins::~EnginePlugins()
{
    m_libraries.reset();
    // Registry, run state, changed flag and pool are global and would otherwise carry over into
    // the next test.
    rntmLibraries() = BlockLibraryRegistry();
    rntmReset();
    rntmStop();
    rntmClearChanged();
    memPoolInit(nullptr, 0);
}

QString EnginePlugins::pluginFolder() const
{
    return m_folders.root() + QLatin1String("/bin/plugins");
}

QString EnginePlugins::pluginPath(const QString &name) const
{
    return pluginFolder() + QLatin1String("/lib") + name + QLatin1String(".so");
}

void *EnginePlugins::resolve(const QString &library, const char *symbol) const
{
    return reinterpret_cast<void *>(QLibrary::resolve(pluginPath(library), symbol));
}

bool EnginePlugins::startEngine(const QStringList &names)
{
    m_libraries->reset();
    for (const QString &name : names)
        if (m_libraries->load(name) != 0)
            return false;
    memPoolInit(nullptr, 0);
    // Read after the loads, because the largest loaded type sets the size of the test area.
    rntmSetTestInstanceSize(m_libraries->maxInstanceSize());
    rntmInit();
    rntmSetLibraryAddresses();
    return true;
}
