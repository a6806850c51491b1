/*
 * Tells a request's length by its function code: fixed for some codes, computed from a count field
 * for those that carry data.
 */
#include "modbuspdulength.h"

int ModbusPduLength::of(const unsigned char *pdu, int size)
{
    if (size < 1)
        return NeedMore;
    auto word = [pdu](int pos) { return (pdu[pos] << 8) | pdu[pos + 1]; };
    switch (pdu[0]) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        return 5;
    case 7: case 17:
        return 1;
    case 15:
        if (size < 5)
            return NeedMore;
        // Ten coils need (10 + 7) / 8 = 2 data bytes, so the PDU is 6 + 2 = 8 bytes.
        return 6 + (word(3) + 7) / 8;
    case 16:
        if (size < 5)
            return NeedMore;
        return 6 + 2 * word(3);
    case 22:
        return 7;
    case 23:
        if (size < 9)
            return NeedMore;
        return 10 + 2 * word(7);
    case 24:
        return 3;
    case 43:
        if (size < 2)
            return NeedMore;
        return pdu[1] == 14 ? 4 : Never;
    default:
        return Never;
    }
}
