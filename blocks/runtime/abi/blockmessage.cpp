/*
 * Encodes and decodes the items of block requests and builds request headers from them. Each get
 * and put tests the whole item against the buffer before touching it and then advances the
 * caller's position, so items must be read back in the order and widths in which they were
 * written. The builders use the request's length word as that position and ignore the result of
 * each put, so an item that does not fit is skipped and a shorter one after it may still go in.
 */
#include "blockmessage.h"

#include <climits>
#include <initializer_list>
#include <cstring>

namespace {

inline bool fits(int position, int bytes)
{
    // Subtracting from the size, rather than adding to the position, cannot overflow for a huge
    // position. For 4 bytes the last position that passes is 1020.
    return position >= 0 && position <= BlockMessageSize - bytes;
}

// Reads unsigned bytes, since a signed char of 0x80 or above would spill its sign into the higher
// bits.
inline std::uint32_t getBig(const unsigned char *p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

inline int putBig(char *buffer, int &position, std::uint32_t value, int bytes)
{
    if (!fits(position, bytes))
        return -1;
    // Fills from the last byte backwards, low byte first; 0x12345 in two bytes is stored as 23 45.
    for (int i = bytes - 1; i >= 0; --i) {
        buffer[position + i] = char(value & 0xff);
        value >>= 8;
    }
    position += bytes;
    return 0;
}

inline const unsigned char *bytesAt(const char *buffer, int position)
{
    return reinterpret_cast<const unsigned char *>(buffer) + position;
}

} // namespace

int msgGetByte(const char *buffer, int &position)
{
    if (!fits(position, 1))
        return 0;
    // The cast reads 0x80 as -128 even where plain char is unsigned.
    return std::int8_t(buffer[position++]);
}

int msgGetShort(const char *buffer, int &position)
{
    if (!fits(position, 2))
        return 0;
    // Narrowing to 16 bits restores the sign: ff fe is 65534 and becomes -2.
    const int v = std::int16_t(getBig(bytesAt(buffer, position), 2));
    position += 2;
    return v;
}

int msgGetLong(const char *buffer, int &position)
{
    if (!fits(position, 4))
        return 0;
    const int v = std::int32_t(getBig(bytesAt(buffer, position), 4));
    position += 4;
    return v;
}

int msgGetLong(const unsigned char *buffer, int &position)
{
    return msgGetLong(reinterpret_cast<const char *>(buffer), position);
}

float msgGetFloat(const char *buffer, int &position)
{
    if (!fits(position, 4))
        return 0.0f;
    const std::uint32_t bits = getBig(bytesAt(buffer, position), 4);
    position += 4;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

char *msgGetText(const char *buffer, int &position, char *destination, int size)
{
    // Done before the checks, so a refused item yields an empty text. With a size of 0 the
    // destination is not written at all.
    if (size > 0)
        destination[0] = 0;
    if (!fits(position, 2))
        return destination;
    const int length = int(getBig(bytesAt(buffer, position), 2));
    // Odd texts carry a pad byte, so items have even lengths: 3 characters take 6 bytes, 2 take 4.
    const int item = 2 + length + (length & 1);
    if (!fits(position, item))
        return destination;
    if (size > 0) {
        const int copied = length < size - 1 ? length : size - 1;
        std::memcpy(destination, buffer + position + 2, std::size_t(copied));
        destination[copied] = 0;
    }
    position += item;
    return destination;
}

int msgPutByte(char *buffer, int &position, int value)
{
    return putBig(buffer, position, std::uint32_t(value), 1);
}

int msgPutShort(char *buffer, int &position, int value)
{
    return putBig(buffer, position, std::uint32_t(value), 2);
}

int msgPutLong(char *buffer, int &position, int value)
{
    return putBig(buffer, position, std::uint32_t(value), 4);
}

int msgAppendLong(char *buffer, int &position, int value)
{
    return msgPutLong(buffer, position, value);
}

int msgPutFloat(char *buffer, int &position, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return putBig(buffer, position, bits, 4);
}

int msgPutText(char *buffer, int &position, const char *text)
{
    const std::size_t length = std::strlen(text);
    // Tested before narrowing to int, so the item length below cannot overflow.
    if (length > std::size_t(BlockMessageSize))
        return -1;
    const int l = int(length);
    const int item = 2 + l + (l & 1);
    if (!fits(position, item))
        return -1;
    // Cannot fail after the check above; it moves the position to the first byte of the text.
    putBig(buffer, position, std::uint32_t(l), 2);
    std::memcpy(buffer + position, text, length);
    if (l & 1)
        buffer[position + l] = 0; // the pad byte is the terminator
    position += l + (l & 1);
    return 0;
}

namespace {

// One "%d" conversion: blanks, an optional sign, digits; saturates instead of
// overflowing. Returns the character after the number, or null when none.
const char *readNumber(const char *p, int *out)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return nullptr;
    long long v = 0;
    // Beyond INT_MAX the value stops growing, but the remaining digits are still consumed, so the
    // returned pointer stands behind the whole number.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v <= INT_MAX)
            v = v * 10 + (*p - '0');
    if (negative)
        v = -v;
    *out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    return p;
}

void putWords(BlockRequest *request, std::initializer_list<int> words)
{
    for (int w : words)
        msgPutShort(request->data, request->length, w);
}

} // namespace

// Reads up to the first thing that does not match: "10. 2x" gives 10, 2, 0, 1, because blanks
// before a number are skipped and the x is no dot.
void msgParseAddress(const char *text, int numbers[4])
{
    numbers[0] = 127;
    numbers[1] = 0;
    numbers[2] = 0;
    numbers[3] = 1;
    const char *p = text ? text : "";
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.')
                return;
            ++p;
        }
        int v;
        p = readNumber(p, &v);
        if (!p)
            return;
        numbers[i] = v;
    }
}

void msgPutAddressHeader(BlockRequest *request, int a, int b, const char *addressText, const char *name)
{
    int n[4];
    msgParseAddress(addressText, n);
    // Only the low 16 bits of each word are sent; unsigned arithmetic wraps.
    const auto word = [](int high, int low) { return int(unsigned(high) * 256u + unsigned(low)); };
    // 192 and 168 form the word c0 a8. Numbers above 255 are not refused; their upper bits run
    // into the neighbouring byte or are cut off.
    putWords(request, {1, a, b, word(n[0], n[1]), word(n[2], n[3]), 4});
    msgPutText(request->data, request->length, name ? name : "");
}

void msgPutHeader2(BlockRequest *request, int a, int b, int c, int d, const char *name)
{
    putWords(request, {2, a, b, c, d, 4});
    msgPutText(request->data, request->length, name ? name : "");
}

void msgPutHeader3(BlockRequest *request, int a, int b, int c, int d, const char *name)
{
    putWords(request, {3, a, b, c, d, 4});
    msgPutText(request->data, request->length, name ? name : "");
}

void msgPutNamedItem(BlockRequest *request, int code, const char *name)
{
    msgPutShort(request->data, request->length, code);
    // A null or empty name ends the item after the code; the 5 is written only together with a
    // name.
    if (name && *name) {
        msgPutShort(request->data, request->length, 5);
        msgPutText(request->data, request->length, name);
    }
}
