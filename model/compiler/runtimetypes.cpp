/*
 * Reads the block libraries named by the caller from a plug-in folder and keeps, for each block
 * type number, the pin counts and parameter value types that the library's tables declare. load()
 * takes a name through the file check, the ELF check, QLibrary and blockAddLibrary(); a failure on
 * the way adds an error line and the loop goes on with the next name. One registry serves a whole
 * load() call and collects the accepted records, from which the new ones are copied into m_types.
 * The lookups answer from m_types alone.
 */
#include "runtimetypes.h"

#include "blockloader.h"
#include "qoxfile.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <elf.h>

#include <algorithm>
#include <cstring>

namespace {

// Whether the file is a whole 64-bit shared object: the loader maps what
// the headers name and dies on a file cut short, so that is checked first.
bool isWholeLibrary(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const quint64 size = quint64(file.size());
    Elf64_Ehdr header;
    // The entry size must match Elf64_Phdr because the loop below reads the program headers one
    // after another into that struct.
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_phentsize != sizeof(Elf64_Phdr))
        return false;
    const quint64 programEnd = quint64(header.e_phoff) + quint64(header.e_phnum) * sizeof(Elf64_Phdr);
    const quint64 sectionEnd = quint64(header.e_shoff) + quint64(header.e_shnum) * quint64(header.e_shentsize);
    if (programEnd > size || sectionEnd > size || !file.seek(qint64(header.e_phoff)))
        return false;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (file.read(reinterpret_cast<char *>(&segment), sizeof segment) != qint64(sizeof segment))
            return false;
        // Subtracting instead of adding keeps huge values from wrapping round: in a file of 5000
        // bytes a segment at offset 4096 may hold at most 904.
        if (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)
            return false;
    }
    return true;
}

} // namespace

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
        if (!isWholeLibrary(path)) {
            m_errors.append(QStringLiteral("block library %1: damaged file %2").arg(name, path));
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
        // Marks where this library's records begin: with two records before and three after, only
        // the one at index 2 is read below.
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
                // The first declaration of a type stays, also one made by add(), which itself
                // overwrites.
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

// Gives null for an unknown type. The pointer leads into m_types, so use it before the table
// changes.
const RuntimeTypes::Type *RuntimeTypes::type(int typeId) const
{
    auto it = m_types.constFind(typeId);
    return it == m_types.constEnd() ? nullptr : &it.value();
}

// Sorted because the order of a QHash's keys is arbitrary.
QList<int> RuntimeTypes::typeIds() const
{
    QList<int> ids = m_types.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}
