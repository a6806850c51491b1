/*
 * Converts bytes to Base64 text and back in groups of three bytes and four characters, writing
 * into buffers that the caller must have made large enough.
 */
#include "jvnconvert.h"

namespace {

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    // Relies on the caller having checked c with isBase64, so that only "+" and "/" get here.
    return c == '+' ? 62 : 63;
}

} // namespace

void JvnConvert::toBase64(const unsigned char *bytes, int count, char *text)
{
    if (!text)
        return;
    char *out = text;
    // Missing bytes count as zero bits and become "=": the single byte 0x4D gives 19 and 16, thus
    // "TQ==". Null bytes give the empty text.
    for (int i = 0; bytes && i < count; i += 3) {
        const int rest = count - i;
        const unsigned b0 = bytes[i];
        const unsigned b1 = rest > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = rest > 2 ? bytes[i + 2] : 0;
        *out++ = alphabet[b0 >> 2];
        *out++ = alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        *out++ = rest > 1 ? alphabet[((b1 & 0x0f) << 2) | (b2 >> 6)] : '=';
        *out++ = rest > 2 ? alphabet[b2 & 0x3f] : '=';
    }
    *out = '\0';
}

bool JvnConvert::isBase64(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '+' || c == '/';
}

int JvnConvert::fromBase64(const char *text, unsigned char *bytes)
{
    if (!text || !bytes)
        return 0;
    int count = 0;
    int group[4];
    int filled = 0;
    for (const char *p = text; *p && *p != '=' && isBase64(*p); ++p) {
        group[filled++] = sextet(*p);
        if (filled == 4) {
            // The cast drops the bits that belong to the byte before: "TWFu" is 19, 22, 5, 46 and
            // gives 0x4D 0x61 0x6E.
            bytes[count++] = static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4));
            bytes[count++] = static_cast<unsigned char>((group[1] << 4) | (group[2] >> 2));
            bytes[count++] = static_cast<unsigned char>((group[2] << 6) | group[3]);
            filled = 0;
        }
    }
    // One leftover character holds only 6 bits, too few for a byte, and is dropped.
    if (filled >= 2)
        bytes[count++] = static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4));
    if (filled == 3)
        bytes[count++] = static_cast<unsigned char>((group[1] << 4) | (group[2] >> 2));
    return count;
}
