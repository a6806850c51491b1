#!/usr/bin/env python3
"""Independent reader and writer of the non-volatile data file.

check FILE OFFSET LENGTH...: prints "ok" when the header CRC (zlib.crc32 over
the used size - 4 bytes from offset 4) and the CRC of every record given as
offset/length pairs match, else what differs.
used5 FILE: writes a 32768-byte file whose stored used size is 5 and whose
CRC is right over 32764 bytes from offset 4 when MATCH is given, else wrong.
"""
import struct
import sys
import zlib


def check(path, pairs):
    data = open(path, 'rb').read()
    if len(data) != 32768:
        return 'size %d' % len(data)
    crc, used = struct.unpack_from('<II', data, 0)
    if not 8 <= used <= 32768:
        return 'used %d' % used
    if zlib.crc32(data[4:used]) != crc:
        return 'header crc'
    for offset, length in pairs:
        stored, = struct.unpack_from('<I', data, offset)
        if zlib.crc32(data[offset + 4:offset + length]) != stored:
            return 'record %d crc' % offset
    return 'ok used %d' % used


def used5(path, match):
    body = bytearray(32764)
    struct.pack_into('<I', body, 0, 5)
    body[96:100] = b'abcd'  # file offset 100
    crc = zlib.crc32(bytes(body)) if match else zlib.crc32(bytes(body[:1]))
    open(path, 'wb').write(struct.pack('<I', crc) + bytes(body))
    return 'written'


if __name__ == '__main__':
    if sys.argv[1] == 'check':
        numbers = [int(x) for x in sys.argv[3:]]
        print(check(sys.argv[2], list(zip(numbers[0::2], numbers[1::2]))))
    else:
        print(used5(sys.argv[2], len(sys.argv) > 3 and sys.argv[3] == 'match'))
