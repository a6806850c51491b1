/*
 * Reads and writes the big-endian values of Modbus PDUs at a caller's byte pointer, and builds and
 * checks PDUs with them. The cursor functions take the pointer by reference and move it past what
 * they handled, so a request builder is a row of writes whose result is the final pointer minus
 * the start. Nothing is allocated and no state survives a call, so the buffer must already have
 * room for all that is written.
 */
#include "hmimodbus.h"

#include <cstring>

namespace {

// Stream positions of the bytes A B C D for each order.
bool orderIndexes(int order, int index[4])
{
    // Entry k of a row tells where byte k of the value, A first, lies in the stream. Order 2
    // carries 1.0 (0x3F800000) as 00 00 3F 80, and its row 2, 3, 0, 1 picks 3F, 80, 00, 00 again.
    static const int orders[4][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 3, 0, 1}, {1, 0, 3, 2}};
    if (order < 0 || order > 3)
        return false;
    std::memcpy(index, orders[order], sizeof orders[order]);
    return true;
}

constexpr int MaxBlock = 256;

} // namespace

int cursorReadByte(const uchar *&cursor)
{
    return *cursor++;
}

int cursorReadShort(const uchar *&cursor)
{
    const int value = (cursor[0] << 8) | cursor[1];
    cursor += 2;
    return value;
}

qint32 cursorReadLong(const uchar *&cursor)
{
    const quint32 value = (quint32(cursor[0]) << 24) | (quint32(cursor[1]) << 16) | (quint32(cursor[2]) << 8)
        | quint32(cursor[3]);
    cursor += 4;
    return qint32(value);
}

qint64 cursorReadLongLong(const uchar *&cursor)
{
    // The quint32 casts stop sign extension: a low half of 0xFFFFFFFF would otherwise widen to 64
    // one-bits and wipe out the high half in the OR. Two statements also fix the order of the two
    // reads.
    const quint64 high = quint32(cursorReadLong(cursor));
    const quint64 low = quint32(cursorReadLong(cursor));
    return qint64((high << 32) | low);
}

float cursorReadFloat(const uchar *&cursor, int order)
{
    int index[4];
    if (!orderIndexes(order, index))
        return 0.0f;
    const quint32 bits = (quint32(cursor[index[0]]) << 24) | (quint32(cursor[index[1]]) << 16)
        | (quint32(cursor[index[2]]) << 8) | quint32(cursor[index[3]]);
    cursor += 4;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void cursorReadData(const uchar *&cursor, char *destination, int &length)
{
    const int n = cursorReadShort(cursor);
    if (n > MaxBlock) {
        destination[0] = 0;
        length = 0;
        return;
    }
    std::memcpy(destination, cursor, size_t(n));
    destination[n] = 0;
    // The pad byte behind an odd block is skipped but not counted: for n = 3 the cursor moves 4
    // and length says 3.
    cursor += n + (n & 1);
    length = n;
}

void cursorReadText(const uchar *&cursor, char *destination)
{
    int length = 0;
    cursorReadData(cursor, destination, length);
}

void cursorWriteByte(uchar *&cursor, int value)
{
    *cursor++ = uchar(value);
}

void cursorWriteShort(uchar *&cursor, int value)
{
    cursor[0] = uchar(value >> 8);
    cursor[1] = uchar(value);
    cursor += 2;
}

void cursorWriteLong(uchar *&cursor, qint32 value)
{
    const quint32 bits = quint32(value);
    cursor[0] = uchar(bits >> 24);
    cursor[1] = uchar(bits >> 16);
    cursor[2] = uchar(bits >> 8);
    cursor[3] = uchar(bits);
    cursor += 4;
}

void cursorWriteLongLong(uchar *&cursor, qint32 low, qint32 high)
{
    cursorWriteLong(cursor, high);
    cursorWriteLong(cursor, low);
}

void cursorWriteFloat(uchar *&cursor, float value, int order)
{
    int index[4];
    if (!orderIndexes(order, index))
        return;
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    cursor[index[0]] = uchar(bits >> 24);
    cursor[index[1]] = uchar(bits >> 16);
    cursor[index[2]] = uchar(bits >> 8);
    cursor[index[3]] = uchar(bits);
    cursor += 4;
}

void cursorWriteData(uchar *&cursor, const void *data, int length)
{
    cursorWriteShort(cursor, length);
    // An empty block is its length word alone; data is not touched then and may be null.
    if (length > 0) {
        std::memcpy(cursor, data, size_t(length));
        cursor += length;
        if (length & 1)
            *cursor++ = 0;
    }
}

void cursorWriteText(uchar *&cursor, const char *text)
{
    cursorWriteData(cursor, text, int(std::strlen(text)));
}

int modbusReadRequest(uchar *buffer, int unit, int address, int count)
{
    uchar *cursor = buffer;
    cursorWriteByte(cursor, unit);
    cursorWriteByte(cursor, 0x03);
    cursorWriteShort(cursor, address);
    cursorWriteShort(cursor, count);
    return int(cursor - buffer);
}

int modbusWriteSingleRequest(uchar *buffer, int unit, int address, int value)
{
    uchar *cursor = buffer;
    cursorWriteByte(cursor, unit);
    cursorWriteByte(cursor, 0x06);
    cursorWriteShort(cursor, address);
    cursorWriteShort(cursor, value);
    return int(cursor - buffer);
}

int modbusWriteMultipleRequest(uchar *buffer, int unit, int address, int count)
{
    uchar *cursor = buffer;
    cursorWriteByte(cursor, unit);
    cursorWriteByte(cursor, 0x10);
    cursorWriteShort(cursor, address);
    cursorWriteShort(cursor, count);
    // This count is a single byte, so count may be at most 127. For 3 registers it says 6, and the
    // head returned is 7 bytes long.
    cursorWriteByte(cursor, 2 * count);
    return int(cursor - buffer);
}

int modbusReadWriteRequest(uchar *buffer, int unit, int readAddress, int readCount, int writeAddress, int writeCount)
{
    uchar *cursor = buffer;
    cursorWriteByte(cursor, unit);
    cursorWriteByte(cursor, 0x17);
    cursorWriteShort(cursor, readAddress);
    cursorWriteShort(cursor, readCount);
    cursorWriteShort(cursor, writeAddress);
    cursorWriteShort(cursor, writeCount);
    cursorWriteByte(cursor, 2 * writeCount);
    return int(cursor - buffer);
}

bool modbusCheckResponse(const uchar *&cursor, short &length)
{
    const auto fail = [&](bool result) {
        cursor = nullptr;
        length = 0;
        return result;
    };
    if (length <= 2)
        return fail(false);
    // Three bytes are unit, function code and exception code. The size alone decides this; the
    // function code is not looked at.
    if (length == 3) {
        cursor += 2;
        length = 1;
        return false;
    }
    switch (cursor[1]) {
    case 3:
    case 23:
        // The byte count must account for the whole answer: two registers give a count of 4 and a
        // length of 7, and the caller gets the 4 data bytes.
        if (cursor[2] + 3 != length)
            return fail(false);
        cursor += 3;
        length = short(length - 3);
        return true;
    case 6:
    case 16:
        // A write's acknowledgement has no register data, so success comes with a null cursor
        // here. Callers must judge by the result, not by the pointer.
        return fail(true);
    default:
        return fail(false);
    }
}
