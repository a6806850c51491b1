#include "runtimetypes.h"

#include "blockloader.h"
#include "qoxfile.h"

#include <QFileInfo>
#include <QLibrary>

#include <algorithm>

RuntimeTypes::~RuntimeTypes()
{
    // Loaded libraries stay loaded for the life of the process, as in the
    // runtime: another part (the simulated device) may share them.
    qDeleteAll(m_handles);
}

int RuntimeTypes::load(const QStringList &names, const QString &pluginFolder)
{
    BlockLibraryRegistry registry;
    int added = 0;
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        const QString path = QoxFile::pluginFilePath(pluginFolder, name);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            m_errors.append(QStringLiteral("block library %1: no file").arg(name));
            continue;
        }
        auto *library = new QLibrary(path);
        if (!library->load()) {
            m_errors.append(QStringLiteral("block library %1: %2").arg(name, library->errorString()));
            delete library;
            continue;
        }
        const BlockLibraryExports exports = blockResolveExports(
            [library](const char *symbol) { return reinterpret_cast<void *>(library->resolve(symbol)); });
        int duplicate = 0;
        const std::size_t before = registry.records.size();
        if (blockAddLibrary(registry, exports, &duplicate, true) != BlockLibraryCheck::Accepted) {
            m_errors.append(duplicate ? QStringLiteral("block library %1: type %2 declared twice").arg(name).arg(duplicate)
                                      : QStringLiteral("block library %1: refused").arg(name));
            delete library;
            continue;
        }
        m_handles.append(library);
        ++added;
        for (std::size_t r = before; r < registry.records.size(); ++r) {
            const BlockLibraryRecord &record = registry.records.at(r);
            for (int i = 0; i < record.typeCount; ++i) {
                const BlockTypeEntry &entry = record.types[i];
                if (m_types.contains(entry.typeId))
                    continue;
                Type type;
                type.inputs = entry.inputCount;
                type.outputs = entry.outputCount;
                for (int p = 0; p < entry.parameterCount; ++p)
                    type.parameterTypes.append(blockValueType(entry.parameters[p].flags));
                m_types.insert(entry.typeId, type);
            }
        }
    }
    return added;
}

const RuntimeTypes::Type *RuntimeTypes::type(int typeId) const
{
    auto it = m_types.constFind(typeId);
    return it == m_types.constEnd() ? nullptr : &it.value();
}

QList<int> RuntimeTypes::typeIds() const
{
    QList<int> ids = m_types.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}
