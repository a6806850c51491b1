/*
 * Brings block libraries into the registry that `rntmLibraries()` returns. `load` goes from name
 * to path, opens the library, collects its exports and lets `blockAddLibrary` decide whether they
 * are registered. The object itself keeps only the handles of accepted libraries; the query
 * methods read the shared registry.
 */
#include "functionblocklibraries.h"

#include "apath.h"
#include "blockengine.h"
#include "errormessages.h"
#include "qoxfile.h"

#include <QFileInfo>
#include <QLibrary>

// Starts by emptying the shared registry, so creating a second object drops the types loaded
// through the first.
FunctionblockLibraries::FunctionblockLibraries(QObject *parent)
    : QObject(parent)
{
    reset();
}

FunctionblockLibraries::~FunctionblockLibraries()
{
    qDeleteAll(m_handles); // QLibrary's destructor does not unload
}

void FunctionblockLibraries::refuse(const QString &message)
{
    emit appendLogFile(message);
    ErrorMessages::instance()->append(message);
}

// A full registry is turned away before the file is touched. Whichever step fails, `m_handles`
// stays as it was.
int FunctionblockLibraries::load(const QString &name)
{
    const QString path = QoxFile::pluginFilePath(APath::applicationDir() + QLatin1String("/plugins"), name);
    emit appendLogFile(QLatin1String("FunctionblockLibraries::load ") + path);

    BlockLibraryRegistry &registry = rntmLibraries();
    if (registry.records.size() >= std::size_t(BlockMaxLibraries))
        return -1;
    // A name with a folder part has no path: it is taken as a missing file.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        refuse(QLatin1String("FBL file error: ") + (path.isEmpty() ? name : path));
        return -1;
    }

    auto *library = new QLibrary(path);
    if (!library->load()) {
        emit appendLogFile(QStringLiteral("FunctionblockLibraries::load ### load error"));
        emit appendLogFile(library->errorString());
        ErrorMessages::instance()->append(QLatin1String("FBL load error: ") + path);
        delete library;
        return -1;
    }

    // `resolve` gives null for a symbol the library lacks; the judgement is left to
    // `blockAddLibrary`.
    const BlockLibraryExports exports = blockResolveExports(
        [library](const char *symbol) { return reinterpret_cast<void *>(library->resolve(symbol)); });
    int duplicate = 0;
    // Only `Accepted` keeps the handle; every other case falls through to the shared delete and -1
    // below.
    switch (blockAddLibrary(registry, exports, &duplicate, true)) {
    case BlockLibraryCheck::Accepted:
        m_handles.append(library);
        return 0;
    case BlockLibraryCheck::TooMany:
        break;
    case BlockLibraryCheck::MissingExport:
        emit appendLogFile(QStringLiteral("FunctionblockLibraries::load ### proc error"));
        refuse(QLatin1String("FBL load error: ") + path);
        break;
    case BlockLibraryCheck::BadTable:
        emit appendLogFile(QStringLiteral("FunctionblockLibraries::load ### table error"));
        refuse(QLatin1String("FBL load error: ") + path);
        break;
    case BlockLibraryCheck::DuplicateType:
        refuse(QStringLiteral("FBL duplicate type (%1) error: %2").arg(duplicate).arg(path));
        break;
    }
    // Frees the handle only: the rejected library's code stays mapped.
    delete library;
    return -1;
}

// Since deleting a handle does not unload, block code already in use remains valid in memory. The
// fresh registry starts counting towards `BlockMaxLibraries` from zero.
void FunctionblockLibraries::reset()
{
    qDeleteAll(m_handles);
    m_handles.clear();
    rntmLibraries() = BlockLibraryRegistry();
}

QList<int> FunctionblockLibraries::typeIds() const
{
    QList<int> ids;
    for (std::uint16_t id : rntmLibraries().typeIds)
        ids.append(id);
    return ids;
}

int FunctionblockLibraries::maxInstanceSize() const
{
    return rntmLibraries().maxInstanceSize;
}

int FunctionblockLibraries::count() const
{
    return int(rntmLibraries().records.size());
}
