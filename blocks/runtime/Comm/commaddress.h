#pragma once
// The address-text check of the Modbus TCP device blocks,
// shared with the module system's Ethernet coupler: a text is
// accepted when "%d.%d.%d.%d%c" reads exactly four numbers, and it is then
// kept as "%d.%d.%d.%d" ("010.000.000.001" becomes "10.0.0.1").
//
// Mend: each number must also lie in 0..255 ("10.0.0.300" could never be
// connected to). The reading follows sscanf's %d: blanks before a number
// are skipped and a sign is allowed; the dots must follow the numbers
// directly; anything after the fourth number (a blank too) refuses the text.
// Large numbers are read without overflow.

#include <cstdio>
#include <cstring>

// True when the text is an address; canonical (16 bytes) then receives its
// "%d.%d.%d.%d" form, which is never longer than the text.
inline bool commAddressText(const char *text, char canonical[16])
{
    int numbers[4];
    const char *p = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *p++ != '.')
            return false;
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        if (*p < '0' || *p > '9')
            return false;
        long value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (value <= 255)
                value = value * 10 + (*p - '0');
        if (negative && value != 0)
            return false;
        if (value > 255)
            return false;
        numbers[i] = int(value);
    }
    if (*p != '\0')
        return false;
    std::snprintf(canonical, 16, "%d.%d.%d.%d", numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

// The string check of the limit-function slot: a refused text
// reports -1; an accepted one is rewritten in place to its canonical form.
// The caller hands a writable copy of the candidate (the value access keeps
// one, cut to 255 characters) and stores that copy after the check.
inline void commCheckAddressText(void *, const char *candidate, int *result)
{
    char canonical[16];
    if (!candidate || !commAddressText(candidate, canonical)) {
        *result = -1;
        return;
    }
    char *text = const_cast<char *>(candidate);
    if (std::strcmp(text, canonical) != 0)
        std::strcpy(text, canonical); // never longer than the accepted text
}
