#!/usr/bin/env python3
"""Writes a small PNG that declares a picture of WIDTH x HEIGHT pixels.

Usage: bigpng_peer.py WIDTH HEIGHT [OUT]

The header is valid (signature, IHDR with its CRC, 8-bit RGBA), the image
data is one short zlib stream and IEND ends the file, so a reader that
trusts the header would allocate width x height x 4 bytes before finding
out that the data is far too short. Without OUT the file goes to stdout.
"""

import struct
import sys
import zlib


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    width, height = int(argv[1]), int(argv[2])
    if not (0 <= width < 2 ** 31 and 0 <= height < 2 ** 31):
        sys.stderr.write("bigpng_peer: sides must be 0 .. 2^31 - 1\n")
        return 2
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    # The first row only: filter byte and four black pixels.
    data = zlib.compress(b"\x00" + b"\x00" * 16)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data)
           + chunk(b"IEND", b""))
    if len(argv) == 4:
        with open(argv[3], "wb") as out:
            out.write(png)
    else:
        sys.stdout.buffer.write(png)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
