#include "helplibraries.h"

#include <elf.h>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_mutex;
QStringList g_loaded;

// The dynamic loader maps a library's segments as its headers describe
// them; a file cut short would fault (SIGBUS) on the first touch of a page
// past its end. So every part the headers name must lie inside the file.
QString elfFault(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    const quint64 size = quint64(file.size());
    Elf64_Ehdr header;
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return QStringLiteral("%1 is not a 64-bit ELF library").arg(path);
    const auto inside = [size](quint64 offset, quint64 length) {
        return offset <= size && length <= size - offset;
    };
    if (header.e_phentsize != sizeof(Elf64_Phdr)
        || !inside(header.e_phoff, quint64(header.e_phnum) * sizeof(Elf64_Phdr))
        || (header.e_shnum && !inside(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize)))
        return QStringLiteral("%1 is cut short").arg(path);
    if (!file.seek(qint64(header.e_phoff)))
        return QStringLiteral("cannot read %1").arg(path);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (file.read(reinterpret_cast<char *>(&segment), sizeof segment) != qint64(sizeof segment))
            return QStringLiteral("%1 is cut short").arg(path);
        if (segment.p_type == PT_LOAD && !inside(segment.p_offset, segment.p_filesz))
            return QStringLiteral("%1 is cut short").arg(path);
    }
    return QString();
}

} // namespace

QStringList HelpLibraries::names()
{
    static const QStringList list = [] {
        QStringList result;
        const QStringList both = {QStringLiteral("de"), QStringLiteral("en")};
        const QList<QPair<QString, QStringList>> libraries = {
            {QStringLiteral("Comm"), both},
            {QStringLiteral("Device"), both},
            {QStringLiteral("Extra"), both},
            {QStringLiteral("Contru"), both},
            {QStringLiteral("ParvoSystem"), both},
            {QStringLiteral("Prog"), {QStringLiteral("en")}},
            {QStringLiteral("YfmComm"), both},
        };
        for (const auto &library : libraries)
            for (const QString &language : library.second)
                result.append(QStringLiteral("Blocks%1Help.%2").arg(library.first, language));
        return result;
    }();
    return list;
}

QString HelpLibraries::filePath(const QString &pluginDir, const QString &name)
{
    // The names carry the language after a dot, which the plug-in rule for
    // configured names would cut off; these names are fixed, never read.
    return QDir(QDir(pluginDir).absolutePath()).filePath(QStringLiteral("lib%1.so").arg(name));
}

QString HelpLibraries::loadFile(const QString &path)
{
    // An absolute path of a plain file keeps the dynamic loader from
    // searching anywhere else.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile())
        return QStringLiteral("no file %1").arg(path);
    const QString fault = elfFault(path);
    if (!fault.isEmpty())
        return fault;
    QLibrary library(path);
    if (!library.load())
        return library.errorString();
    if (!library.resolve("initHelpLib")) {
        library.unload();
        return QStringLiteral("%1 lacks initHelpLib").arg(path);
    }
    // Destroying the QLibrary object does not unload the library: it stays
    // mapped, and its pages with it, for the life of the process.
    return QString();
}

QStringList HelpLibraries::load(const QString &pluginDir)
{
    QMutexLocker lock(&g_mutex);
    QStringList errors;
    for (const QString &name : names()) {
        if (g_loaded.contains(name))
            continue;
        const QString error = loadFile(filePath(pluginDir, name));
        if (error.isEmpty())
            g_loaded.append(name);
        else
            errors.append(QStringLiteral("help library %1 not loaded: %2").arg(name, error));
    }
    return errors;
}

QStringList HelpLibraries::loaded()
{
    QMutexLocker lock(&g_mutex);
    return g_loaded;
}
