/*
 * Gives the loader the two symbol names, the library path and the configuration file, then passes
 * the entry points resolved from the loaded libraries on to the control library.
 */
#include "hmilibraries.h"

#include "hmicontrollibrary.h"
#include "libraryloader.h"

namespace HmiLib2 {

HmiLibraries::HmiLibraries(QObject *parent)
    : QObject(parent)
    , m_loader(new LibraryLoader(this))
{
}

void HmiLibraries::setLibraryPath(const QString &path)
{
    // Must be set before loadLibraries, which reads it when called.
    m_libraryPath = path;
}

void HmiLibraries::setConfFilePath(const QString &path)
{
    m_confFilePath = path;
}

void HmiLibraries::loadLibraries()
{
    m_loader->setSymbols({QStringLiteral("typeList"), QStringLiteral("createControl")});
    m_loader->setPath(m_libraryPath);
    // The libraries that did load are registered, whatever the others did.
    m_loader->load(m_confFilePath, QStringLiteral("HmiLibraries"));
    for (int n = 0; n < m_loader->count(); ++n) {
        // Nothing checks these casts, so a library must export both functions with exactly these
        // signatures.
        HmiControlLibrary::instance()->addLibrary(
            reinterpret_cast<HmiTypeListFunction>(m_loader->resolve(n, QStringLiteral("typeList"))),
            reinterpret_cast<HmiCreateControlFunction>(m_loader->resolve(n, QStringLiteral("createControl"))));
    }
}

} // namespace HmiLib2
