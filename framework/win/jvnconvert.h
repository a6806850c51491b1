#pragma once

// Base64 text of RFC 4648 (alphabet A-Z a-z 0-9 + /, pad "=").
class JvnConvert
{
public:
    // Writes 4 * ceil(count / 3) characters and a terminating zero; a count
    // below 1 writes the empty text.
    static void toBase64(const unsigned char *bytes, int count, char *text);
    static bool isBase64(char c);
    // Decodes up to the end of the text, the first "=" or the first character
    // outside the alphabet; a trailing group of 2 or 3 characters gives 1 or 2
    // bytes. The output holds 3 * strlen(text) / 4 + 3 bytes at most.
    static int fromBase64(const char *text, unsigned char *bytes);
};
