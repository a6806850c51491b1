/*
 * Writes and reads a container as a single pass over one QFile, whose position is shared by all
 * methods. When writing, each element's bytes go straight to the file, closeElement records its
 * extent in m_directory, and close appends that directory and fills in the header. When reading,
 * open loads the directory first, openElement seeks to an entry, and readData then hands out bytes
 * up to its end. Elements follow one another, so one must be opened before data can flow, and a
 * written container is complete only after close.
 */
#include "containerfile.h"

#include <QFile>
#include <QtEndian>

#include <limits>

namespace {

constexpr qint64 HeaderSize = 16;
constexpr qint64 CountOffset = 4;
// name length + size + offset; the name itself comes on top.
constexpr qint64 MinEntrySize = 4 + 8 + 8;

template <typename T>
bool readBigEndian(QFile *file, T &value)
{
    uchar bytes[sizeof(T)];
    // A short read counts as failure and leaves value untouched.
    if (file->read(reinterpret_cast<char *>(bytes), sizeof(T)) != qint64(sizeof(T)))
        return false;
    value = qFromBigEndian<T>(bytes);
    return true;
}

template <typename T>
void writeBigEndian(QFile *file, T value)
{
    uchar bytes[sizeof(T)];
    qToBigEndian<T>(value, bytes);
    file->write(reinterpret_cast<const char *>(bytes), sizeof(T));
}

} // namespace

ContainerFile::ContainerFile(QObject *parent)
    : QIODevice(parent)
    , m_file(new QFile)
{
}

ContainerFile::ContainerFile(const QString &fileName, QObject *parent)
    : QIODevice(parent)
    , m_file(new QFile(fileName))
{
}

ContainerFile::~ContainerFile()
{
    // Must come before the delete, because close still writes the directory through m_file.
    close();
    delete m_file;
}

void ContainerFile::setFileName(const QString &fileName)
{
    m_file->setFileName(fileName);
}

QString ContainerFile::fileName() const
{
    return m_file->fileName();
}

bool ContainerFile::isReading() const
{
    // The mask drops extra flags such as Unbuffered, which open adds to the mode.
    return isOpen() && (openMode() & ReadWrite) == ReadOnly;
}

bool ContainerFile::isWriting() const
{
    return isOpen() && (openMode() & ReadWrite) == WriteOnly;
}

bool ContainerFile::open(OpenMode mode)
{
    // Reopening finishes the previous container first, including its directory when it was being
    // written.
    if (isOpen())
        close();
    m_directory.clear();
    m_current = Element();

    // The comparison is exact, so ReadWrite, Append or added flags end in the false at the bottom.
    if (mode == WriteOnly) {
        if (!m_file->open(QIODevice::WriteOnly))
            return false;
        m_file->write("QCF\x01", 4);
        // Count and directory offset are unknown yet; these zeros reserve their 12 bytes, so the
        // first element starts at 16, and close overwrites them.
        writeBigEndian<quint32>(m_file, 0);
        writeBigEndian<quint64>(m_file, 0);
        // Unbuffered: the bytes of one element must never sit in a buffer
        // while the next element is opened.
        return QIODevice::open(WriteOnly | Unbuffered);
    }
    if (mode == ReadOnly) {
        // Unbuffered, so that a read never returns bytes the file no longer has.
        if (!m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        if (!readDirectory()) {
            m_directory.clear();
            m_file->close();
            return false;
        }
        return QIODevice::open(ReadOnly | Unbuffered);
    }
    return false;
}

// Reads and checks the directory: a count, name or element that points
// outside the file refuses the whole container.
bool ContainerFile::readDirectory()
{
    const qint64 fileSize = m_file->size();
    if (fileSize < HeaderSize || !m_file->seek(CountOffset))
        return false;
    quint32 count = 0;
    quint64 directoryOffset = 0;
    if (!readBigEndian(m_file, count) || !readBigEndian(m_file, directoryOffset))
        return false;
    if (directoryOffset < quint64(HeaderSize) || directoryOffset > quint64(fileSize))
        return false;
    // Bounds the loop before it starts: with 40 bytes left after the directory offset, a count of
    // 2 passes and 3 is refused. The product is 64 bits wide, so a 32-bit count cannot overflow
    // it.
    if (quint64(count) * MinEntrySize > quint64(fileSize) - directoryOffset)
        return false;
    if (!m_file->seek(qint64(directoryOffset)))
        return false;

    for (quint32 i = 0; i < count; ++i) {
        quint32 nameLength = 0;
        if (!readBigEndian(m_file, nameLength))
            return false;
        // The 16 covers the size and offset after the name. Checking before the read keeps a false
        // length from causing a huge allocation.
        if (quint64(nameLength) + 16 > quint64(fileSize - m_file->pos()))
            return false;
        const QByteArray name = m_file->read(nameLength);
        quint64 size = 0;
        quint64 offset = 0;
        if (name.size() != int(nameLength) || !readBigEndian(m_file, size)
            || !readBigEndian(m_file, offset))
            return false;
        // Testing offset first keeps the subtraction from wrapping. In a 100-byte file, offset 90
        // allows size 10 but not 11.
        if (offset > quint64(fileSize) || size > quint64(fileSize) - offset)
            return false;
        Element entry;
        entry.name = QString::fromUtf8(name);
        entry.offset = qint64(offset);
        entry.size = qint64(size);
        m_directory.append(entry);
    }
    return true;
}

void ContainerFile::close()
{
    if (!isOpen()) {
        if (m_file->isOpen())
            m_file->close();
        return;
    }
    // An element still open must enter the directory before it is written out; the file position
    // then marks the end of the data, where the directory begins.
    closeElement();
    const qint64 directoryOffset = m_file->pos();
    if (isWriting()) {
        for (const Element &entry : qAsConst(m_directory)) {
            const QByteArray name = entry.name.toUtf8();
            writeBigEndian<quint32>(m_file, quint32(name.size()));
            m_file->write(name);
            writeBigEndian<quint64>(m_file, quint64(entry.size));
            writeBigEndian<quint64>(m_file, quint64(entry.offset));
        }
        m_file->seek(CountOffset);
        writeBigEndian<quint32>(m_file, quint32(m_directory.size()));
        writeBigEndian<quint64>(m_file, quint64(directoryOffset));
    }
    m_file->close();
    m_directory.clear();
    m_current = Element();
    // Comes last because isWriting depends on the open mode that this call resets.
    QIODevice::close();
}

bool ContainerFile::isSequential() const
{
    return true;
}

qint64 ContainerFile::bytesAvailable() const
{
    const qint64 remaining = m_current.open && isReading() ? m_current.size - m_current.pos : 0;
    return remaining + QIODevice::bytesAvailable();
}

int ContainerFile::elementCount() const
{
    // While writing, an element is counted only once it has been closed.
    return isOpen() ? m_directory.size() : 0;
}

QString ContainerFile::elementName(int index) const
{
    if (index < 0 || index >= m_directory.size())
        return QString();
    return m_directory.at(index).name;
}

bool ContainerFile::openElement(int index)
{
    if (!isReading() || index < 0 || index >= m_directory.size())
        return false;
    // Works on a copy, so read progress never reaches the directory and reopening starts at the
    // first byte.
    m_current = m_directory.at(index);
    m_current.pos = 0;
    m_current.open = true;
    m_file->seek(m_current.offset);
    return true;
}

bool ContainerFile::openElement(const QString &name)
{
    if (!isOpen())
        return false;
    closeElement();
    if (isWriting()) {
        m_current = Element();
        m_current.name = name;
        m_current.offset = m_file->pos();
        m_current.open = true;
        return true;
    }
    // Among duplicate names the first match wins; later ones can be opened only by index.
    for (int i = 0; i < m_directory.size(); ++i) {
        if (m_directory.at(i).name == name)
            return openElement(i);
    }
    m_current = Element();
    return false;
}

void ContainerFile::closeElement()
{
    if (!m_current.open)
        return;
    // Cleared before the append so that stored entries are never marked open.
    m_current.open = false;
    if (isWriting())
        m_directory.append(m_current);
}

qint64 ContainerFile::readData(char *data, qint64 maxSize)
{
    if (!m_current.open || !isReading())
        return 0;
    const qint64 remaining = m_current.size - m_current.pos;
    // A negative maxSize asks for everything left. With size 10 and pos 7, a request for 8 yields
    // 3, so reading stops at the element's end.
    const qint64 count = (maxSize < 0 || maxSize > remaining) ? remaining : maxSize;
    if (count <= 0)
        return 0;
    const qint64 got = m_file->read(data, count);
    if (got > 0)
        m_current.pos += got;
    return got;
}

qint64 ContainerFile::writeData(const char *data, qint64 maxSize)
{
    if (!m_current.open || !isWriting())
        return 0;
    const qint64 written = m_file->write(data, maxSize);
    if (written > 0) {
        // Both advance by what the file accepted, not by what was requested.
        m_current.pos += written;
        m_current.size += written;
    }
    return written;
}

QByteArray ContainerFile::readElement()
{
    if (!m_current.open || !isReading())
        return QByteArray();
    const qint64 remaining = m_current.size - m_current.pos;
    // Holds only what is left from the current position, capped at the int range; a further call
    // continues from there. The resize below drops bytes that were not filled, and a failed read
    // gives an empty array.
    QByteArray bytes(int(qMin<qint64>(remaining, std::numeric_limits<int>::max())), Qt::Uninitialized);
    const qint64 got = readData(bytes.data(), bytes.size());
    bytes.resize(int(qMax<qint64>(got, 0)));
    return bytes;
}

qint64 ContainerFile::writeElement(const QByteArray &bytes)
{
    return writeData(bytes.constData(), bytes.size());
}

qint64 ContainerFile::elementOffset() const
{
    // Counted from the start of the file, not from the end of the header.
    return m_current.open ? m_current.offset : 0;
}

qint64 ContainerFile::elementSize() const
{
    return m_current.open ? m_current.size : 0;
}
