#!/usr/bin/env python3
"""Checks non-volatile records as the store holds them: stdin is JSON
{"records": [hex, ...], "layout": "<hHf"}; every record's first four bytes
must be zlib.crc32 of the rest (little-endian). Prints a JSON list of
[crcOk, field, field, ...] per record."""
import json
import struct
import sys
import zlib

request = json.load(sys.stdin)
out = []
for text in request["records"]:
    record = bytes.fromhex(text)
    stored = struct.unpack("<I", record[:4])[0]
    fields = struct.unpack(request["layout"], record[4:4 + struct.calcsize(request["layout"])])
    out.append([stored == zlib.crc32(record[4:]) & 0xffffffff] + list(fields))
json.dump(out, sys.stdout)
