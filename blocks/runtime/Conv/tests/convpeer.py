#!/usr/bin/python3
"""Peers of the conversion blocks. Reads one JSON object from stdin:
{"decode": [[b1, b2, b3, b4], ...]}: per quadruple the values of struct's
<B, <b, <H, <h, <I, <i and the <f bit pattern;
{"encode": [[mode, x], ...]}: per pair the four bytes struct packs of x
(mode 0..5: <B <b <H <h <I <i of int(x); mode 6: <f), padded with zeros;
{"mean": [[x, ...], ...]}: numpy.mean in float32 of each list."""
import json
import struct
import sys

import numpy as np

FORMATS = ['<B', '<b', '<H', '<h', '<I', '<i']


def decode(q):
    raw = bytes(q)
    out = [struct.unpack(f, raw[:struct.calcsize(f)])[0] for f in FORMATS]
    out.append(struct.unpack('<I', raw)[0])  # the float's bit pattern
    return out


def encode(mode, x):
    if mode == 6:
        raw = struct.pack('<f', x)
    else:
        raw = struct.pack(FORMATS[mode], int(x))
    return list(raw) + [0] * (4 - len(raw))


def main():
    req = json.load(sys.stdin)
    if 'decode' in req:
        json.dump([decode(q) for q in req['decode']], sys.stdout)
    elif 'encode' in req:
        json.dump([encode(m, x) for m, x in req['encode']], sys.stdout)
    else:
        json.dump([float(np.mean(np.array(v, dtype=np.float32), dtype=np.float32)) for v in req['mean']], sys.stdout)


if __name__ == '__main__':
    main()
