#!/usr/bin/env python3
"""PROG3's restart record: stdin is JSON {"crc": hex of 4 bytes, "data": hex
of the 24 data bytes}. Prints JSON [crcOk, number, type, state, program, run,
cycles, extHold, progNo, reset, net, savedAt, checksum]: the CRC is
zlib.crc32 of the 24 data bytes (little-endian)."""
import json
import struct
import sys
import zlib

request = json.load(sys.stdin)
crc = struct.unpack("<I", bytes.fromhex(request["crc"]))[0]
data = bytes.fromhex(request["data"])
fields = struct.unpack("<hhBBBBBBBxfiI", data)
json.dump([crc == zlib.crc32(data) & 0xffffffff] + list(fields), sys.stdout)
