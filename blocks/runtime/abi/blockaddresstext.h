#pragma once
// The address-text rule of the device's own Ethernet ports (System's EthPortA
// and EthPortB) and of the module system's Ethernet coupler: four parts of at
// most 255 between dots (empty parts skipped), 7 to 15 characters in all.
// Anything but digits and dots is refused. Header only, so each block
// library compiles its own copy.
//
// The Modbus master's rule (Comm/commaddress.h) is another one on purpose:
// it reads the numbers as sscanf's %d does (blanks, a sign), refuses empty
// parts and rewrites an accepted text to its canonical form.

#include "blockabi.h"

#include <cstddef>
#include <cstring>

inline bool blockAddressTextValid(const char *text)
{
    const std::size_t length = strnlen(text, BlockStringSize);
    if (length < 7 || length > 15)
        return false;
    int parts = 0;
    int value = 0;
    bool inPart = false;
    for (std::size_t i = 0; i <= length; ++i) {
        const char c = i < length ? text[i] : '.';
        if (c == '.') {
            if (inPart && ++parts > 4)
                return false;
            inPart = false;
            value = 0;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > 255)
            return false;
        inPart = true;
    }
    return parts == 4;
}
