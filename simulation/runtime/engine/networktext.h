#pragma once
// Small text helpers of the network settings.

// Reads values from text by a scanf format; the number of values read.
int scanText(const char *text, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(scanf, 2, 3)))
#endif
    ;

// Prints "a.b.c.d" into out (at least 16 bytes).
void formatIpAddress(char *out, unsigned a, unsigned b, unsigned c, unsigned d);
