/*
 * Keeps a byte array with a read position and converts values to and from it through the cursor
 * functions. Those check no bounds, so the getters first let take() claim the bytes and read only
 * from the position it returns. The wider adders encode into a local array and append what was
 * written there.
 */
#include "hmimodbusdata.h"

#include "hmimodbus.h"

namespace HmiLib2 {

namespace {

const uchar *at(const QByteArray &bytes, int position)
{
    return reinterpret_cast<const uchar *>(bytes.constData()) + position;
}

} // namespace

HmiModbusData::HmiModbusData()
    : m_cursor(new int(0))
{
}

HmiModbusData::HmiModbusData(const QByteArray &bytes)
    : m_bytes(bytes)
    , m_cursor(new int(0))
{
}

HmiModbusData::HmiModbusData(const char *bytes, int length)
    : m_bytes(bytes && length > 0 ? QByteArray(bytes, length) : QByteArray())
    , m_cursor(new int(0))
{
}

// The copy starts at the same position in a cell of its own. Declaring the copy operations also
// suppresses the implicit move, so m_cursor is never null, not even after std::move.
HmiModbusData::HmiModbusData(const HmiModbusData &other)
    : m_bytes(other.m_bytes)
    , m_cursor(new int(*other.m_cursor))
{
}

HmiModbusData &HmiModbusData::operator=(const HmiModbusData &other)
{
    if (this != &other) {
        m_bytes = other.m_bytes;
        *m_cursor = *other.m_cursor;
    }
    return *this;
}

HmiModbusData::~HmiModbusData() = default;

void HmiModbusData::seek(int position) const
{
    *m_cursor = qBound(0, position, m_bytes.size());
}

int HmiModbusData::take(int width) const
{
    const int position = *m_cursor;
    // Subtracting from the size cannot overflow as adding width to the position could. With 10
    // bytes and position 7, a width of 4 exceeds the 3 left: the result is -1 and the cursor
    // stays.
    if (position < 0 || width > m_bytes.size() - position)
        return -1;
    *m_cursor = position + width;
    return position;
}

void HmiModbusData::addByte(int value)
{
    m_bytes.append(char(value));
}

void HmiModbusData::addShort(int value)
{
    uchar bytes[2];
    uchar *cursor = bytes;
    cursorWriteShort(cursor, value);
    m_bytes.append(reinterpret_cast<const char *>(bytes), 2);
}

void HmiModbusData::addLong(int value)
{
    uchar bytes[4];
    uchar *cursor = bytes;
    cursorWriteLong(cursor, value);
    m_bytes.append(reinterpret_cast<const char *>(bytes), 4);
}

void HmiModbusData::addLongLong(long long value)
{
    uchar bytes[8];
    uchar *cursor = bytes;
    // The low half is passed first although the high half is written first.
    cursorWriteLongLong(cursor, qint32(quint64(value) & 0xffffffffu), qint32(quint64(value) >> 32));
    m_bytes.append(reinterpret_cast<const char *>(bytes), 8);
}

void HmiModbusData::addFloat(float value, int order)
{
    uchar bytes[4];
    uchar *cursor = bytes;
    cursorWriteFloat(cursor, value, order);
    // An unknown order leaves the local cursor at the start, so nothing is appended instead of
    // four unset bytes.
    m_bytes.append(reinterpret_cast<const char *>(bytes), int(cursor - bytes));
}

void HmiModbusData::addData(const QByteArray &bytes)
{
    // The block is assembled in a 256-byte work area: length word, bytes, pad.
    uchar area[MaxBlockOut];
    uchar *cursor = area;
    // The limit keeps the block inside the area: 2 length bytes and 254 data bytes fill it
    // exactly, as do 253 data bytes with their pad.
    const int n = qMin(bytes.size(), MaxBlockIn);
    cursorWriteData(cursor, bytes.constData(), n);
    m_bytes.append(reinterpret_cast<const char *>(area), int(cursor - area));
}

void HmiModbusData::addText(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > MaxBlockIn) {
        // The byte at n is the first one dropped. With 253 ASCII letters and a two-byte character,
        // byte 254 is a continuation byte, so n steps back to 253 and the whole character goes.
        int n = MaxBlockIn;
        // Not inside a character: continuation bytes are 10xxxxxx.
        while (n > 0 && (uchar(utf8.at(n)) & 0xc0) == 0x80)
            --n;
        utf8.truncate(n);
    }
    addData(utf8);
}

int HmiModbusData::getByte() const
{
    const int position = take(1);
    return position < 0 ? 0 : int(qint8(m_bytes.at(position)));
}

int HmiModbusData::getShort() const
{
    const int position = take(2);
    if (position < 0)
        return 0;
    const uchar *cursor = at(m_bytes, position);
    return int(qint16(cursorReadShort(cursor)));
}

int HmiModbusData::getLong() const
{
    const int position = take(4);
    if (position < 0)
        return 0;
    const uchar *cursor = at(m_bytes, position);
    return cursorReadLong(cursor);
}

long long HmiModbusData::getLongLong() const
{
    const int position = take(8);
    if (position < 0)
        return 0;
    const uchar *cursor = at(m_bytes, position);
    return cursorReadLongLong(cursor);
}

float HmiModbusData::getFloat(int order) const
{
    const int position = take(4);
    if (position < 0)
        return 0.0f;
    const uchar *cursor = at(m_bytes, position);
    // The four bytes are already taken, so an unknown order gives 0.0 and still moves the buffer's
    // cursor.
    return cursorReadFloat(cursor, order);
}

QByteArray HmiModbusData::getData() const
{
    const int position = take(2);
    if (position < 0)
        return QByteArray();
    const uchar *cursor = at(m_bytes, position);
    const int n = cursorReadShort(cursor);
    const int start = position + 2;
    // A block this refuses gives an empty array, with the cursor just behind the length word that
    // take() consumed.
    if (n > MaxBlockOut || n > m_bytes.size() - start)
        return QByteArray();
    // A pad byte the sender left off at the very end is not waited for.
    *m_cursor = qMin(start + n + (n & 1), m_bytes.size());
    return m_bytes.mid(start, n);
}

QString HmiModbusData::getText() const
{
    return QString::fromUtf8(getData());
}

} // namespace HmiLib2
