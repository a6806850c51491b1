#!/usr/bin/env python3
# The expected 6110 record for the test instance, as hex: first index, then
# values "f:<float>", "i:<int32>", "h:<int16>" or "s:<text>".
import struct
import sys

payload = struct.pack('>HHH', 0, 0, int(sys.argv[1]))
for item in sys.argv[2:]:
    kind, value = item.split(':', 1)
    if kind == 'f':
        payload += struct.pack('>f', float(value))
    elif kind == 'i':
        payload += struct.pack('>i', int(value))
    elif kind == 'h':
        payload += struct.pack('>h', int(value))
    elif kind == 's':
        data = value.encode('utf-8')
        payload += struct.pack('>H', len(data)) + data + (b'\0' if len(data) % 2 else b'')
print((struct.pack('>HH', 6110, len(payload) // 2) + payload).hex())
