/*
 * Computes the checksum bit by bit, without a table.
 */
#include "jvncrc.h"

unsigned short modbusCrc16(const unsigned char *bytes, int length)
{
    unsigned int crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    // Swaps the two bytes: a CRC of 0x1234 is returned as 0x3412.
    return static_cast<unsigned short>(((crc & 0xFF) << 8) | (crc >> 8));
}
