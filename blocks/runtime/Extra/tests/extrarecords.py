#!/usr/bin/env python3
"""Decodes BlocksExtra's trend answers and data-logger records with struct,
big-endian, from the records' tables alone. One request a line:

  info HEX           trendInfo: u32 count, u32 start time
  data FIRST HEX     trendData: per sample five u32 words, floats by pattern
  rec FORM HEX       a logger record; FORM is control1, data1, control3,
                     logfile5, logfile2_5, data3, or data5:NA:ND

Prints the items separated by blanks (texts as |text|, floats as %.9g, NaN
as nan; "(empty)" for none), or "bad ..." when the bytes do not parse to
their exact length."""
import math
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, fmt):
        (v,) = struct.unpack_from(">" + fmt, self.data, self.pos)
        self.pos += struct.calcsize(fmt)
        return v

    def word(self):
        return str(self.take("H"))

    def real(self):
        return number(self.take("f"))

    def text(self):
        n = self.take("H")
        body = self.data[self.pos : self.pos + n]
        if len(body) != n:
            raise ValueError("text cut short")
        self.pos += n
        if n % 2:
            if self.data[self.pos : self.pos + 1] != b"\0":
                raise ValueError("odd text without its zero byte")
            self.pos += 1
        return "|" + body.decode("latin-1") + "|"

    def done(self):
        if self.pos != len(self.data):
            raise ValueError("%d bytes left over" % (len(self.data) - self.pos))


def number(v):
    return "nan" if math.isnan(v) else "%.9g" % v


def trend_data(first, data):
    if len(data) % 20:
        raise ValueError("not whole samples")
    out = []
    for k in range(len(data) // 20):
        words = struct.unpack_from(">5I", data, 20 * k)
        if words == (0, 0, 0, 0, 0):
            out.append("%d:-" % (first + k))
        else:
            floats = struct.unpack(">5f", struct.pack(">5I", *words))
            out.append("%d:" % (first + k) + ",".join(number(f) for f in floats))
    return out


def record(form, data):
    r = Reader(data)
    if form == "control1":
        out = [r.word()]
    elif form == "data1":
        out = [r.word(), r.word()]
    elif form == "control3":
        out = [r.real(), r.word(), r.real(), r.real(), r.text(), r.text(), r.word()]
    elif form == "logfile5":
        out = [r.word() for _ in range(3)]
    elif form == "logfile2_5":
        out = [r.word() for _ in range(4)]
    elif form == "data3":
        na, nd = r.take("H"), r.take("H")
        out = [str(na), str(nd)] + [r.word() for _ in range(na)] + [r.text() for _ in range(na + nd)]
    elif form.startswith("data5:"):
        na, nd = map(int, form.split(":")[1:])
        out = [r.real() for _ in range(na)] + [r.word() for _ in range(nd)]
    else:
        raise ValueError("unknown form " + form)
    r.done()
    return out


for line in sys.stdin:
    parts = line.split()
    try:
        if parts[0] == "info":
            data = bytes.fromhex(parts[1])
            if len(data) != 8:
                raise ValueError("not 8 bytes")
            print("%d %d" % struct.unpack(">II", data))
        elif parts[0] == "data":
            print(" ".join(trend_data(int(parts[1]), bytes.fromhex(parts[2] if len(parts) > 2 else ""))) or "(empty)")
        else:
            print(" ".join(record(parts[1], bytes.fromhex(parts[2] if len(parts) > 2 else ""))) or "(empty)")
    except (ValueError, IndexError, struct.error) as e:
        print("bad %s: %s" % (" ".join(parts[:2]), e))
