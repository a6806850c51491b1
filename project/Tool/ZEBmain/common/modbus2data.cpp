/*
 * Extends QByteArray with typed access for Modbus data. The add methods append, the set methods
 * write at a position, and the get methods read at a position or at the cursor m_autoIndex, which
 * they then advance. Positions are checked with fits() before getBigEndian or putBigEndian touches
 * the bytes, as those two do no checking. Cursor and float byte order are kept beside the bytes,
 * and the byte order is not carried over by copying or assignment.
 */
#include "modbus2data.h"

#include <cstring>

namespace {

// Buffer positions of the value bytes A (most significant) to D per order.
constexpr int FloatLayout[4][4] = {
    {0, 1, 2, 3}, // ABCD
    {1, 0, 3, 2}, // BADC
    {2, 3, 0, 1}, // CDAB
    {3, 2, 1, 0}, // DCBA
};

} // namespace

Modbus2Data::Modbus2Data(const QByteArray &bytes)
    : QByteArray(bytes)
{
}

Modbus2Data::Modbus2Data(const char *bytes, int count)
    : QByteArray(bytes, count)
{
}

// The byte order is not copied, so the new object starts with the default FloatABCD.
Modbus2Data::Modbus2Data(const Modbus2Data &other)
    : QByteArray(other)
    , m_autoIndex(other.m_autoIndex)
{
}

Modbus2Data &Modbus2Data::operator=(const Modbus2Data &other)
{
    QByteArray::operator=(other);
    m_autoIndex = other.m_autoIndex;
    return *this;
}

Modbus2Data &Modbus2Data::operator=(const QByteArray &bytes)
{
    // New content makes the old cursor meaningless, so it returns to the start; m_byteOrder stays.
    QByteArray::operator=(bytes);
    m_autoIndex = 0;
    return *this;
}

void Modbus2Data::clear()
{
    QByteArray::clear();
    m_autoIndex = 0;
}

void Modbus2Data::seek(int pos)
{
    // A negative value moves the cursor back: seek(-2) at 6 gives 4. The cursor may end up outside
    // the buffer, where reads give 0.
    if (pos >= 0)
        m_autoIndex = pos;
    else
        m_autoIndex += pos;
}

// Hides QByteArray::resize, which leaves new bytes uninitialised; here they become 0. The add
// methods call the base version because they fill the new bytes at once.
void Modbus2Data::resize(int newSize)
{
    const int old = size();
    QByteArray::resize(qMax(0, newSize));
    if (newSize > old)
        std::memset(data() + old, 0, size_t(newSize - old));
}

bool Modbus2Data::fits(int pos, int itemSize) const
{
    // Comparing with size() - pos instead of adding pos and itemSize avoids an int overflow for
    // large values.
    return pos >= 0 && itemSize >= 0 && pos <= size() && itemSize <= size() - pos;
}

// The cursor advances even when the item does not fit. With 3 bytes, a second getShort() returns 0
// and leaves the cursor at 4, so available() is -1.
int Modbus2Data::readPos(int pos, int itemSize)
{
    int at = pos;
    if (pos < 0) {
        at = m_autoIndex;
        m_autoIndex += itemSize;
    }
    return fits(at, itemSize) ? at : -1;
}

quint64 Modbus2Data::getBigEndian(int pos, int itemSize)
{
    const uchar *p = reinterpret_cast<const uchar *>(constData()) + pos;
    quint64 value = 0;
    for (int i = 0; i < itemSize; ++i)
        value = (value << 8) | p[i];
    return value;
}

void Modbus2Data::putBigEndian(quint64 value, int pos, int itemSize)
{
    char *p = data() + pos;
    // Fills from the last byte backwards: 0x1234 in two bytes puts 0x34 at p[1], then 0x12 at
    // p[0].
    for (int i = itemSize - 1; i >= 0; --i) {
        p[i] = char(value & 0xFF);
        value >>= 8;
    }
}

void Modbus2Data::addByte(int value)
{
    append(char(value));
}

void Modbus2Data::addShort(int value)
{
    const int at = size();
    QByteArray::resize(at + 2);
    // The cast keeps the low 16 bits: -1 is stored as FF FF, and 70000 as 4464.
    putBigEndian(quint64(quint16(value)), at, 2);
}

void Modbus2Data::addLong(int value)
{
    const int at = size();
    QByteArray::resize(at + 4);
    putBigEndian(quint64(quint32(value)), at, 4);
}

void Modbus2Data::addLongLong(qint64 value)
{
    const int at = size();
    QByteArray::resize(at + 8);
    putBigEndian(quint64(value), at, 8);
}

void Modbus2Data::addFloat(float value)
{
    const int at = size();
    QByteArray::resize(at + 4);
    setFloat(value, at);
}

void Modbus2Data::addData(const QByteArray &bytes)
{
    // The length word counts the real bytes without the padding: "abc" becomes 00 03 61 62 63 00.
    // getData reads this word as signed, so 32767 is the longest block that can be read back.
    const int n = bytes.size();
    addShort(n);
    append(bytes);
    if (n % 2)
        append('\0');
}

void Modbus2Data::addText(const QString &text)
{
    addData(text.toUtf8());
}

void Modbus2Data::setByte(int value, int pos)
{
    // This and the other integer setters ignore a position where the value does not fit. A
    // negative position is not taken as the cursor, unlike in the get methods.
    if (fits(pos, 1))
        data()[pos] = char(value);
}

void Modbus2Data::setShort(int value, int pos)
{
    if (fits(pos, 2))
        putBigEndian(quint64(quint16(value)), pos, 2);
}

void Modbus2Data::setLong(int value, int pos)
{
    if (fits(pos, 4))
        putBigEndian(quint64(quint32(value)), pos, 4);
}

void Modbus2Data::setLongLong(qint64 value, int pos)
{
    if (fits(pos, 8))
        putBigEndian(quint64(value), pos, 8);
}

// A negative position means the cursor, which is not advanced. In a buffer of 6 bytes, writing at
// 4 grows it to 10, with the float in bytes 4 to 7 and zeros in 8 and 9.
void Modbus2Data::setFloat(float value, int pos)
{
    if (pos < 0)
        pos = m_autoIndex;
    // A cursor moved before the start writes nothing; beyond the end only
    // the end itself may grow the buffer.
    if (pos < 0 || pos > size())
        return;
    // Growing by 4 covers any position up to the end; the new bytes are 0,
    // so none of the heap's old bytes reach a frame.
    if (!fits(pos, 4))
        resize(size() + 4);
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    const quint8 abcd[4] = {quint8(bits >> 24), quint8(bits >> 16), quint8(bits >> 8), quint8(bits)};
    char *p = data() + pos;
    // The table gives the buffer position of each value byte. With FloatCDAB, 1.0 (3F 80 00 00) is
    // stored as 00 00 3F 80; getFloat uses the same table to reverse this.
    for (int i = 0; i < 4; ++i)
        p[FloatLayout[m_byteOrder][i]] = char(abcd[i]);
}

void Modbus2Data::setData(const QByteArray &bytes, int pos)
{
    const int n = bytes.size();
    const int padded = n + (n % 2);
    // Length word, bytes and padding must fit together, otherwise nothing is written.
    if (!fits(pos, 2 + padded))
        return;
    putBigEndian(quint64(quint16(n)), pos, 2);
    std::memcpy(data() + pos + 2, bytes.constData(), size_t(n));
    if (n % 2)
        data()[pos + 2 + n] = '\0';
}

void Modbus2Data::setText(const QString &text, int pos)
{
    setData(text.toUtf8(), pos);
}

int Modbus2Data::getByte(int pos)
{
    const int at = readPos(pos, 1);
    // The byte is sign-extended, so 0xFF reads as -1; callers that need 0 to 255 cast to quint8.
    return at < 0 ? 0 : int(qint8(constData()[at]));
}

int Modbus2Data::getShort(int pos)
{
    const int at = readPos(pos, 2);
    return at < 0 ? 0 : int(qint16(getBigEndian(at, 2)));
}

int Modbus2Data::getLong(int pos)
{
    const int at = readPos(pos, 4);
    return at < 0 ? 0 : int(qint32(getBigEndian(at, 4)));
}

qint64 Modbus2Data::getLongLong(int pos)
{
    const int at = readPos(pos, 8);
    return at < 0 ? 0 : qint64(getBigEndian(at, 8));
}

float Modbus2Data::getFloat(int pos)
{
    const int at = readPos(pos, 4);
    if (at < 0)
        return 0.0f;
    const char *p = constData() + at;
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = (bits << 8) | quint8(p[FloatLayout[m_byteOrder][i]]);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

QByteArray Modbus2Data::getData(int pos)
{
    const int at = pos < 0 ? m_autoIndex : pos;
    if (!fits(at, 2))
        return QByteArray();
    const int n = int(qint16(getBigEndian(at, 2)));
    // The cursor skips the announced length with its padding, even if the buffer ends earlier: a
    // length of 3 moves it by 6. A negative length moves it past the length word alone.
    if (pos < 0)
        m_autoIndex += 2 + qMax(n, 0) + (n > 0 && n % 2 ? 1 : 0);
    if (n <= 0)
        return QByteArray();
    // A length word larger than what follows stops at the buffer's end.
    const int count = qMin(n, size() - at - 2);
    return QByteArray(constData() + at + 2, count);
}

QString Modbus2Data::getText(int pos)
{
    return QString::fromUtf8(getData(pos));
}

// Counts the registers that addText fills, length word included: "abc" is padded to 4 bytes, plus
// 2 makes 6, hence 3 registers.
int Modbus2Data::textSize(const QString &text)
{
    int n = text.toUtf8().size();
    if (n % 2)
        ++n;
    return (n + 2) / 2;
}
