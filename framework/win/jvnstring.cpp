/*
 * Converts strings character by character, narrowing by cutting to low bytes and widening through
 * the C library's multibyte decoder.
 */
#include "jvnstring.h"

#include <cwchar>

std::string JvnString::fromWide(const std::wstring &text)
{
    std::string result;
    result.reserve(text.size());
    for (const wchar_t c : text) {
        const unsigned long code = static_cast<unsigned long>(c);
        if (code > 0xffff && code <= 0x10ffff) {
            // Outside the BMP the system saw two UTF-16 units: keep both bytes.
            const unsigned long v = code - 0x10000;
            // U+1F600 gives v = 0xF600 and the units D83D and DE00, so the bytes 3D and 00 are
            // kept.
            result += static_cast<char>((0xd800 | (v >> 10)) & 0xff);
            result += static_cast<char>((0xdc00 | (v & 0x3ff)) & 0xff);
        } else {
            result += static_cast<char>(code & 0xff);
        }
    }
    return result;
}

std::wstring JvnString::toWide(const std::string &text)
{
    std::wstring result;
    std::mbstate_t state{};
    const char *p = text.c_str();
    size_t left = text.size();
    while (left > 0) {
        wchar_t c = 0;
        const size_t used = std::mbrtowc(&c, p, left, &state);
        // 0 is a zero character, -1 an invalid sequence and -2 one cut off by the end; what was
        // converted so far is returned.
        if (used == 0 || used == size_t(-1) || used == size_t(-2))
            break;
        result += c;
        p += used;
        left -= used;
    }
    return result;
}
