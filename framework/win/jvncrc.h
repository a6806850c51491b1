#pragma once

// The Modbus RTU CRC-16 (start 0xFFFF, reflected polynomial 0xA001) of
// length bytes, returned with its two bytes swapped: written high byte first
// it puts the CRC's low byte first on the wire. A length of 0 or less gives
// 0xFFFF.
unsigned short modbusCrc16(const unsigned char *bytes, int length);
