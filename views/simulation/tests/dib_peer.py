#!/usr/bin/env python3
# Reads a bitmap file (as a clipboard's image/bmp entry holds it) from the
# file named by the first argument, written from the bitmap format alone,
# and prints its fields and the colours of the picture's four corners:
#   file <size> <offset>
#   header <size> <width> <height> <planes> <bits> <compression> <image size> <xppm> <yppm> <used> <important>
#   stride <bytes per row>
#   corner <name> <r> <g> <b>     (top-left, top-right, bottom-left, bottom-right as shown)
import struct
import sys

data = open(sys.argv[1], 'rb').read()
if len(data) < 54 or data[:2] != b'BM':
    print('error not a bitmap file')
    sys.exit(1)
size, _, _, offset = struct.unpack_from('<IHHI', data, 2)
print('file', size, offset)
fields = struct.unpack_from('<IiiHHIIiiII', data, 14)
print('header', *fields)
hsize, width, height, planes, bits, compression, image = fields[:7]
stride = ((width * bits + 31) // 32) * 4
print('stride', stride)
if len(data) < offset + stride * abs(height):
    print('error short pixels')
    sys.exit(1)

def pixel(x, y_shown):
    # Positive height: the last row shown is stored first.
    row = (abs(height) - 1 - y_shown) if height > 0 else y_shown
    at = offset + row * stride + 3 * x
    b, g, r = data[at], data[at + 1], data[at + 2]
    return r, g, b

for name, x, y in (('top-left', 0, 0), ('top-right', width - 1, 0),
                   ('bottom-left', 0, abs(height) - 1), ('bottom-right', width - 1, abs(height) - 1)):
    print('corner', name, *pixel(x, y))
