#!/usr/bin/env python3
"""PROG2's 36-byte recovery record as the non-volatile store holds it: stdin
is the record in hex. Prints JSON [crcOk, number, type, state, program,
index, segmentRemaining, setpoint, gradient, savedAt]: the first four bytes
must be zlib.crc32 of bytes 4 to 35 (little-endian)."""
import json
import struct
import sys
import zlib

record = bytes.fromhex(sys.stdin.read().strip())
stored = struct.unpack("<I", record[:4])[0]
fields = struct.unpack("<hhihhffdi", record[4:36])
json.dump([stored == zlib.crc32(record[4:36]) & 0xffffffff] + list(fields), sys.stdout)
