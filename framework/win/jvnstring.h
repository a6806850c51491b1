#pragma once

#include <string>

// Conversions between narrow and wide standard strings.
class JvnString
{
public:
    // One byte per UTF-16 unit, its low 8 bits: only U+0000..U+00FF survive.
    static std::string fromWide(const std::wstring &text);
    // Multibyte to wide in the current C locale; ends at the first zero
    // character or at the first sequence that the locale cannot convert.
    static std::wstring toWide(const std::string &text);
};
