/*
 * Thin wrappers over the C library's text scanning and printing.
 */
#include "networktext.h"

#include <cstdarg>
#include <cstdio>

int scanText(const char *text, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = std::vsscanf(text, format, args);
    va_end(args);
    return count;
}

void formatIpAddress(char *out, unsigned a, unsigned b, unsigned c, unsigned d)
{
    // Masked to 0..255, the longest text is 15 characters plus the terminator.
    std::snprintf(out, 16, "%u.%u.%u.%u", a & 0xffu, b & 0xffu, c & 0xffu, d & 0xffu);
}
