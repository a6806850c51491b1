#!/usr/bin/env python3
"""Peers of the communication block tests; stdin is one JSON request.

{"decode": [[format, hex], ...]}: struct.unpack of each image.
{"round": [[op, x, a, answer], ...]}: op "mul" (x*a) or "div" (x/a) in
  float32, rounded half away from zero with decimal.ROUND_HALF_UP on the
  exact binary value, cut to 16 bits; prints the cases that differ.
{"records": [hex, ...], "layout": fmt}: zlib.crc32 check and decode of
  non-volatile records (CRC little-endian in the first four bytes)."""
import json
import math
import struct
import sys
import zlib
from decimal import Decimal, ROUND_HALF_UP


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def low16(v):
    if math.isnan(v):
        return 0
    if math.isinf(v):
        i = 2**31 - 1 if v > 0 else -2**31
    else:
        i = int(Decimal(v).quantize(Decimal(1), rounding=ROUND_HALF_UP))
        i = max(-2**31, min(2**31 - 1, i))
    i &= 0xffff
    return i - 0x10000 if i >= 0x8000 else i


request = json.load(sys.stdin)
if "decode" in request:
    out = [list(struct.unpack(fmt, bytes.fromhex(text))) for fmt, text in request["decode"]]
elif "round" in request:
    out = []
    for op, x, a, answer in request["round"]:
        product = f32(x * a) if op == "mul" else f32(x / a)
        expected = low16(product)
        if expected != answer:
            out.append([op, x, a, answer, expected])
else:
    out = []
    for text in request["records"]:
        record = bytes.fromhex(text)
        stored = struct.unpack("<I", record[:4])[0]
        fields = struct.unpack(request["layout"], record[4:])
        out.append([stored == zlib.crc32(record[4:]) & 0xffffffff] + list(fields))
json.dump(out, sys.stdout)
