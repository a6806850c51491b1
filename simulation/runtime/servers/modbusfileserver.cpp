/*
 * Offers file access inside one root folder through combined register read and write requests.
 * handleRequest() chooses an operation by the write address; the operation takes its arguments
 * from the written data in order and appends its results to the answer, and a status word is then
 * put in front. Names pass through resolve() before a file is touched. One open file is kept
 * between requests, so reading and writing need an earlier open in the matching mode, and a
 * further open closes it first, even if that open then fails.
 */
#include "modbusfileserver.h"

#include "modbusdata.h"
#include "standardpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The operations must stay consecutive from OpenWrite to Rename, since isFileRequest() tests them
// as a range.
enum Address {
    ReadAddress = 0x1f0,
    OpenWrite = 0x1f1,
    OpenRead = 0x1f2,
    Close = 0x1f3,
    Read = 0x1f4,
    Write = 0x1f5,
    Size = 0x1f6,
    Delete = 0x1f7,
    Rename = 0x1f8,
};

constexpr int Done = 0;
constexpr int Failed = 1;

// Below root by whole path components (root itself included).
bool within(const QString &root, const QString &path)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The canonical form of a path that may not exist yet: its deepest existing
// folder resolved (links included), the rest appended.
QString canonicalOf(const QString &path)
{
    QString existing = path;
    QString rest;
    // If just /data exists, /data/a/b.txt ends with /data in existing and /a/b.txt in rest.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QString();
        rest.prepend(existing.mid(slash));
        existing = existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + rest;
}

} // namespace

ModbusFileServer::ModbusFileServer(QObject *parent)
    : ModbusFileServer(StandardPaths::location(StandardPaths::DataLocation, true), parent)
{
}

ModbusFileServer::ModbusFileServer(const QString &root, QObject *parent)
    : QObject(parent)
{
    // The folder must exist first, as canonicalFilePath() returns an empty string for a missing
    // path.
    QDir().mkpath(root);
    const QString canonical = QFileInfo(root).canonicalFilePath();
    m_root = QDir::fromNativeSeparators(canonical.isEmpty() ? QDir::cleanPath(root) : canonical);
}

ModbusFileServer::~ModbusFileServer() = default;

bool ModbusFileServer::isFileRequest(int readAddress, int writeAddress)
{
    return readAddress == ReadAddress && writeAddress >= OpenWrite && writeAddress <= Rename;
}

QString ModbusFileServer::resolve(const QString &name) const
{
    if (name.isEmpty() || m_root.isEmpty() || name.contains(QChar(0)))
        return QString();
    const QString joined = QDir::isAbsolutePath(name) ? name : m_root + QLatin1Char('/') + name;
    // Cleaned before the check so that a name is judged by where it leads: with root /data,
    // a/../../x becomes /x and is refused.
    const QString cleaned = QDir::cleanPath(joined);
    if (!within(m_root, cleaned))
        return QString();
    // A link inside the root must not lead out of it.
    const QString canonical = canonicalOf(cleaned);
    if (canonical.isEmpty() || !within(m_root, canonical))
        return QString();
    // The device's password files (N.csf in the data folder) are no file
    // of this login-less service.
    for (const QString &path : {cleaned, canonical}) {
        const QFileInfo info(path);
        if (info.suffix() == QLatin1String("csf") && info.absolutePath() == m_root)
            return QString();
    }
    // The cleaned path, not the canonical one, so that remove() and rename() act on a link itself
    // and not on its target.
    return cleaned;
}

int ModbusFileServer::handleRequest(int readAddress, int readCount, ModbusData &answer, int writeAddress,
                                    ModbusData &data)
{
    if (!isFileRequest(readAddress, writeAddress))
        return 1;
    answer.clear();
    data.seek(0);
    int status = Failed;
    switch (writeAddress) {
    case OpenWrite: status = openForWriting(data); break;
    case OpenRead: status = openForReading(data, answer); break;
    case Close: closeFile(); status = Done; break;
    case Read: status = read(data, answer); break;
    case Write: status = write(data); break;
    case Size: status = size(data, answer); break;
    case Delete: status = remove(data); break;
    case Rename: status = rename(data); break;
    default: break;
    }
    // The status word leads the results.
    ModbusData out;
    out.addShort(status);
    if (status == Done)
        out.addData(answer.data());
    // Exactly the registers asked for, zero-filled or cut. With readCount 3, opening a 10-byte
    // file for reading gives 00 00 00 00 00 0A, a failure 00 01 00 00 00 00.
    out.resize(qMax(0, readCount) * 2);
    answer = out;
    // Served even when the operation failed; the status word tells the client.
    return 0;
}

void ModbusFileServer::closeFile()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

int ModbusFileServer::openForWriting(ModbusData &data)
{
    closeFile();
    const QString path = resolve(data.getText());
    if (path.isEmpty() || path == m_root)
        return Failed;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return Failed;
    // exists() is false for a link whose target is missing, hence the second test. Removing the
    // old entry deletes a link instead of writing through it.
    if (info.exists() || info.isSymLink()) {
        if (info.isDir() || !QFile::remove(path))
            return Failed;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return Failed;
    m_file = std::move(file);
    return Done;
}

int ModbusFileServer::openForReading(ModbusData &data, ModbusData &answer)
{
    closeFile();
    const QString path = resolve(data.getText());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Failed;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return Failed;
    answer.addLong(int(quint32(file->size())));
    m_file = std::move(file);
    return Done;
}

int ModbusFileServer::read(ModbusData &data, ModbusData &answer)
{
    if (!m_file || !(m_file->openMode() & QIODevice::ReadOnly))
        return Failed;
    const quint32 offset = quint32(data.getLong());
    // The mask undoes the sign of getShort(): 0xFFFE means 65534 bytes, not -2.
    const int length = data.getShort() & 0xffff;
    if (!m_file->seek(qint64(offset)))
        return Failed;
    // A short read fails as a whole: asking for 4 bytes at offset 8 of a 10-byte file returns no
    // data.
    const QByteArray bytes = m_file->read(length);
    if (bytes.size() != length)
        return Failed;
    answer.addData(bytes);
    return Done;
}

int ModbusFileServer::write(ModbusData &data)
{
    if (!m_file || !(m_file->openMode() & QIODevice::WriteOnly))
        return Failed;
    const quint32 offset = quint32(data.getLong());
    const int length = data.getShort() & 0xffff;
    // Strictly sequential, and exactly the bytes and their pad byte.
    if (qint64(offset) != m_file->pos() || length == 0 || data.size() != 6 + length + (length & 1))
        return Failed;
    // Skips the offset (4 bytes) and the length (2). A length of 5 needs 6 + 5 + 1 = 12 bytes of
    // data; the pad byte is not written to the file.
    return m_file->write(data.data().constData() + 6, length) == length ? Done : Failed;
}

int ModbusFileServer::size(ModbusData &data, ModbusData &answer)
{
    const QString path = resolve(data.getText());
    if (path.isEmpty())
        return Failed;
    const QFileInfo info(path);
    answer.addLong(info.isFile() ? int(quint32(info.size())) : 0);
    return Done;
}

int ModbusFileServer::remove(ModbusData &data)
{
    const QString path = resolve(data.getText());
    if (path.isEmpty())
        return Failed;
    const QFileInfo info(path);
    // Deleting what is not there succeeds, so a repeated request gets the same status.
    if (!info.exists() && !info.isSymLink())
        return Done;
    if (info.isDir())
        return Failed;
    return QFile::remove(path) ? Done : Failed;
}

int ModbusFileServer::rename(ModbusData &data)
{
    const QString from = resolve(data.getText());
    const QString to = resolve(data.getText());
    if (from.isEmpty() || to.isEmpty() || from == m_root || to == m_root)
        return Failed;
    // A missing source must not cost the target its file.
    const QFileInfo source(from);
    if (!source.exists() && !source.isSymLink())
        return Failed;
    // Must come before the removal below, which would otherwise delete the source file itself.
    if (from == to)
        return Done;
    const QFileInfo target(to);
    // QFile::rename() does not overwrite, so an existing target file is removed first.
    if (target.exists() || target.isSymLink()) {
        if (target.isDir() || !QFile::remove(to))
            return Failed;
    }
    return QFile::rename(from, to) ? Done : Failed;
}
