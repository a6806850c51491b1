#!/usr/bin/env python3
"""Reads and writes the simulated device's retain file with struct alone.

  retain_peer.py read PATH OFFSET...   -> "QRF1 <bytes 4-5 hex> <digest hex> <size>",
                                          then one line of values per record at 32 + OFFSET
  retain_peer.py write PATH OFFSET V1 ... V11
                                       -> packs one record of the value block at 32 + OFFSET
Records are those of the value block: enum, enum, float x3, short x3, long,
64-byte string, short, and one unused byte (the byte parameter takes none).
"""
import struct
import sys

RECORD = struct.Struct('>hhfffhhhi64shx')


def show(value):
    if isinstance(value, bytes):
        return value.split(b'\0', 1)[0].decode('latin-1')
    if isinstance(value, float):
        return '%g' % value
    return str(value)


def main(argv):
    path = argv[2]
    if argv[1] == 'read':
        data = open(path, 'rb').read()
        print(data[:4].decode('latin-1'), data[4:6].hex(), data[16:32].hex(), len(data))
        for offset in argv[3:]:
            values = RECORD.unpack_from(data, 32 + int(offset))
            print(' '.join(show(v) for v in values))
    else:
        offset = int(argv[3])
        v = argv[4:]
        record = RECORD.pack(int(v[0]), int(v[1]), float(v[2]), float(v[3]), float(v[4]), int(v[5]),
                             int(v[6]), int(v[7]), int(v[8]), v[9].encode('latin-1'), int(v[10]))
        with open(path, 'r+b') as f:
            f.seek(32 + offset)
            f.write(record)


if __name__ == '__main__':
    main(sys.argv)
