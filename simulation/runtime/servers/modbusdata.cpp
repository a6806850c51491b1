/*
 * Builds and parses byte buffers of big-endian values. The number getters let readAt() choose
 * between index and cursor and check the range, then assemble the value; getText() does this
 * itself because its width depends on the length word. The adders for shorts, longs and floats
 * grow the buffer and let the matching setter fill the new room. Reads without an index share one
 * cursor, so they must follow the order of the fields.
 */
#include "modbusdata.h"


#include <cstring>
#include <limits>

namespace {

// Moves the cursor without overflowing it.
int advanced(int cursor, qint64 by)
{
    // Adding in 64 bits and then clamping keeps the cursor within 0 to INT_MAX: from 3, a step of
    // -5 gives 0.
    return int(qBound<qint64>(0, qint64(cursor) + by, std::numeric_limits<int>::max()));
}

} // namespace

ModbusData::ModbusData(const QByteArray &bytes)
    : m_data(bytes)
{
}

ModbusData::ModbusData(const char *bytes, int length)
    : m_data(bytes, qMax(0, length))
{
}

void ModbusData::clear()
{
    m_data.clear();
    m_cursor = 0;
}

void ModbusData::seek(int n)
{
    m_cursor = n < 0 ? advanced(m_cursor, n) : n;
}

int ModbusData::available() const
{
    return qMax(0, m_data.size() - m_cursor);
}

void ModbusData::resize(int n)
{
    const int old = m_data.size();
    // QByteArray::resize() leaves added bytes uninitialised, hence the memset below. The cursor is
    // not moved, so after shrinking it may lie past the end.
    m_data.resize(qMax(0, n));
    if (m_data.size() > old)
        std::memset(m_data.data() + old, 0, size_t(m_data.size() - old));
}

bool ModbusData::inside(int index, int width) const
{
    // The 64-bit sum keeps an index near INT_MAX from overflowing. In 4 bytes, a width of 2 fits
    // at index 2 but not at 3.
    return index >= 0 && qint64(index) + width <= m_data.size();
}

int ModbusData::readAt(int index, int width)
{
    if (index < 0) {
        index = m_cursor;
        m_cursor = advanced(m_cursor, width);
    }
    return inside(index, width) ? index : -1;
}

quint32 ModbusData::bigEndian(int pos, int width) const
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(m_data.at(pos + i));
    return value;
}

void ModbusData::putBigEndian(quint32 value, int pos, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        m_data[pos + i] = char(value & 0xff);
        value >>= 8;
    }
}

int ModbusData::getByte(int index)
{
    const int pos = readAt(index, 1);
    // Sign-extended: 0xFF reads as -1, so a caller that wants 255 must mask the result.
    return pos < 0 ? 0 : int(qint8(m_data.at(pos)));
}

int ModbusData::getShort(int index)
{
    const int pos = readAt(index, 2);
    return pos < 0 ? 0 : int(qint16(bigEndian(pos, 2)));
}

int ModbusData::getLong(int index)
{
    const int pos = readAt(index, 4);
    return pos < 0 ? 0 : int(bigEndian(pos, 4));
}

float ModbusData::getFloat(int index)
{
    const int pos = readAt(index, 4);
    if (pos < 0)
        return 0.0f;
    const quint32 bits = bigEndian(pos, 4);
    float value;
    // Copies the bit pattern rather than converting the number: 0x3F800000 reads as 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString ModbusData::getText(int index)
{
    const bool cursorMode = index < 0;
    const int start = cursorMode ? m_cursor : index;
    // Without its length word the text is empty and the cursor stays.
    if (!inside(start, 2))
        return QString();
    const int length = int(bigEndian(start, 2));
    // Steps over the whole declared text even when the data ends sooner: a length of 3 moves the
    // cursor by 2 + 3 + 1 = 6.
    if (cursorMode)
        m_cursor = advanced(m_cursor, 2 + length + (length & 1));
    // Never bytes beyond the end of the data.
    const int taken = qMin(length, m_data.size() - start - 2);
    return QString::fromUtf8(m_data.constData() + start + 2, taken);
}

void ModbusData::addByte(int value)
{
    m_data.append(char(value & 0xff));
}

void ModbusData::addShort(int value)
{
    m_data.resize(m_data.size() + 2);
    setShort(value, m_data.size() - 2);
}

void ModbusData::addLong(int value)
{
    m_data.resize(m_data.size() + 4);
    setLong(value, m_data.size() - 4);
}

void ModbusData::addFloat(float value)
{
    m_data.resize(m_data.size() + 4);
    setFloat(value, m_data.size() - 4);
}

void ModbusData::addData(const QByteArray &bytes)
{
    m_data.append(bytes);
}

QByteArray ModbusData::textBytes(const QString &text)
{
    // The length word holds at most 65535 bytes: a longer text is cut
    // rather than given a length that disagrees with its bytes.
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > 0xffff)
        bytes.truncate(0xffff);
    QByteArray out;
    // Room for the length word and a pad byte: "abc" becomes 00 03 61 62 63 00.
    out.reserve(bytes.size() + 3);
    out.append(char(bytes.size() >> 8)).append(char(bytes.size() & 0xff)).append(bytes);
    if (bytes.size() & 1)
        out.append('\0');
    return out;
}

void ModbusData::addText(const QString &text)
{
    m_data.append(textBytes(text));
}

void ModbusData::setByte(int value, int index)
{
    if (inside(index, 1))
        m_data[index] = char(value & 0xff);
}

void ModbusData::setShort(int value, int index)
{
    if (inside(index, 2))
        putBigEndian(quint32(value), index, 2);
}

void ModbusData::setLong(int value, int index)
{
    if (inside(index, 4))
        putBigEndian(quint32(value), index, 4);
}

void ModbusData::setFloat(float value, int index)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (inside(index, 4))
        putBigEndian(bits, index, 4);
}

void ModbusData::setData(const QByteArray &bytes, int index)
{
    if (inside(index, bytes.size()))
        std::memcpy(m_data.data() + index, bytes.constData(), size_t(bytes.size()));
}

void ModbusData::setText(const QString &text, int index)
{
    setData(textBytes(text), index);
}

int ModbusData::textSize(const QString &text)
{
    // The same cut as in textBytes(), so the count agrees with what addText() appends. "abc" takes
    // (3 + 1 + 2) / 2 = 3 registers, an empty text 1.
    const int length = qMin(text.toUtf8().size(), 0xffff);
    return (length + (length & 1) + 2) / 2;
}
