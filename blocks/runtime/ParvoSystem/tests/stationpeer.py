#!/usr/bin/env python3
"""The fieldbus side of a PARVO station, written from the module word lists
alone: builds a station's input record (kind 4) and decodes the blocks'
description (2), parameter (3) and output (5) answers item by item. An
answer that does not parse to its exact length is an error.

stdin: {"station": [{"type": t, "status": s, "values": [...]}, ...],
        "answers": [{"type": t, "kind": k, "hex": "..."}, ...],
        "convert": [v, ...]}
stdout: {"record": hex, "expected": [[di or AI values], ...],
         "decoded": [{"values": [...], "name": ..., "words": [...]} or {"error": ...}],
         "fahrenheit": [...], "celsius": [...]}
"""
import json
import struct
import sys

import numpy as np

# type: (name, code, w1, w2, w3, channel words after the module item)
def pairs(n, value):
    return [6] + [6, value] * n

MODULES = {
    9010: ("ZK4410_0", 256, 1, 8, 1, pairs(8, 7)),
    9011: ("ZK4410_1", 257, 1, 8, 1, pairs(8, 7)),
    9012: ("ZK4410_2", 258, 1, 8, 1, pairs(8, 7)),
    9013: ("ZK4412_0", 288, 1, 8, 1, pairs(4, 7)),
    9014: ("ZK4415_0", 336, 1, 8, 2, [6] * 9 + [8] * 8),
    9015: ("ZK4415_1", 337, 1, 8, 2, [6] * 9 + [8] * 8),
    9016: ("ZK4416_0", 352, 1, 8, 2, [6] * 5 + [8] * 4),
    9017: ("ZK4420_0", 512, 1, 136, 2, pairs(4, 11)),
    9018: ("ZK4421_0", 528, 2, 136, 2, pairs(2, 11)),
    9019: ("ZK4422_0", 544, 1, 136, 2, pairs(2, 11)),
    9020: ("ZK4425_0", 592, 1, 136, 2, [6] * 5 + [12] * 4),
    9021: ("ZK4426_0", 608, 2, 136, 2, pairs(2, 11) + [6, 6, 12, 12]),
    9022: ("ZK4430_0", 768, 2, 136, 2, pairs(4, 11)),
    9023: ("ZK4430_1", 769, 2, 136, 2, pairs(4, 11)),
    9024: ("ZK4430_2", 770, 2, 136, 2, pairs(4, 11)),
    9025: ("ZK4431_0", 784, 2, 136, 2, pairs(2, 11)),
    9026: ("ZK4431_1", 785, 2, 136, 2, pairs(4, 11)),
    9027: ("ZK4431_2", 786, 2, 136, 2, pairs(4, 11)),
    9028: ("ZK4432_0", 800, 1, 136, 2, pairs(3, 11) + [6, 12]),
}
COUPLERS = {9001: ("ZK4401_0", 16), 9005: ("ZK4402_0", 32), 9006: ("ZK4440_0", 1024)}

# Parameter records (kind 3): H a 16-bit word, f a float, per channel.
def rep(fmt, n):
    return fmt * n

RECORDS = {
    9001: "", 9006: "", 9005: "HH",
    9010: "HH", 9011: "HH", 9012: "HH", 9013: "HH",
    9014: "H" * 8, 9015: "H" * 8, 9016: "HHH",
    9017: rep("HH" + "f" * 7 + "H", 4),
    9018: rep("H" + "f" * 9, 2),
    9019: rep("HH" + "f" * 7, 2),
    9020: rep("H" + "f" * 5, 4),
    9021: rep("HH" + "f" * 7, 2) + rep("H" + "f" * 5, 2),
    9022: rep("HHH" + "f" * 8 + "H", 4), 9023: rep("HHH" + "f" * 8 + "H", 4), 9024: rep("HHH" + "f" * 8 + "H", 4),
    9025: rep("HHH" + "f" * 9 + "H", 2),
    9026: rep("HHH" + "f" * 9 + "H", 4), 9027: rep("HHH" + "f" * 9 + "H", 4),
    9028: "HHHf" + "f" * 8 + "H" + "HHHf" + "f" * 8 + "H",
}
OUTPUTS = {9014: "H" * 8, 9015: "H" * 8, 9016: "H" * 4, 9020: "f" * 4, 9021: "ff", 9028: "f"}


def words(data, pos, n):
    if pos + 2 * n > len(data):
        raise ValueError("cut at byte %d" % pos)
    return list(struct.unpack_from(">%dH" % n, data, pos)), pos + 2 * n


def text(data, pos):
    (length,), pos = words(data, pos, 1)
    padded = length + (length & 1)
    if pos + padded > len(data):
        raise ValueError("text cut at byte %d" % pos)
    return data[pos:pos + length].decode("latin-1"), pos + padded


def describe(t, data):
    if t in COUPLERS:
        name, cls = COUPLERS[t]
        # the VKB coupler gives one word (its port), the others two
        n = 5 if t == 9006 else 6
        head, pos = words(data, 0, n)
        if head[0] != 1 or head[1] != cls or head[2] != 1 or head[-1] != 4:
            raise ValueError("coupler header %s" % head)
        got, pos = text(data, pos)
        rest, pos = words(data, pos, 1)
        if got != name or rest != [6]:
            raise ValueError("coupler %s %s" % (got, rest))
        return {"values": head[3:-1], "name": got, "words": rest}, pos
    name, code, w1, w2, w3, channel = MODULES[t]
    head, pos = words(data, 0, 6)
    if head != [3, code, w1, w2, w3, 4]:
        raise ValueError("module header %s" % head)
    got, pos = text(data, pos)
    rest, pos = words(data, pos, len(channel))
    if got != name or rest != channel:
        raise ValueError("module %s %s" % (got, rest))
    return {"values": head, "name": got, "words": rest}, pos


def record(fmt, data):
    values, pos = [], 0
    for c in fmt:
        size = 2 if c == "H" else 4
        if pos + size > len(data):
            raise ValueError("record cut at byte %d" % pos)
        values.append(struct.unpack_from(">" + c, data, pos)[0])
        pos += size
    return {"values": [v if isinstance(v, int) else float(v) for v in values]}, pos


def decode(answer):
    t, kind = answer["type"], answer["kind"]
    data = bytes.fromhex(answer["hex"])
    try:
        if kind == 2:
            result, end = describe(t, data)
        elif kind == 3:
            result, end = record(RECORDS[t], data)
        else:
            result, end = record(OUTPUTS.get(t, ""), data)
        if end != len(data):
            return {"error": "type %d kind %d: %d bytes left" % (t, kind, len(data) - end)}
        return result
    except (ValueError, KeyError) as e:
        return {"error": "type %d kind %d: %s" % (t, kind, e)}


def station(blocks):
    """The station's input record in chain order and each module's data."""
    out, expected = b"", []
    for b in blocks:
        t, status, values = b["type"], b["status"], list(b["values"])
        out += struct.pack(">H", status)
        got = []
        if t in MODULES:
            for w in MODULES[t][5][1:]:
                if w == 6:
                    out += struct.pack(">H", 0x5a5a)  # a channel status nobody reads
                elif w == 7:
                    v = values.pop(0)
                    out += struct.pack(">H", v)
                    got.append(1 if v else 0)
                elif w == 11:
                    v = values.pop(0)
                    out += struct.pack(">f", v)
                    got.append(float(np.float32(v)))
        expected.append(got)
    return out.hex(), expected


def main():
    request = json.load(sys.stdin)
    record_hex, expected = station(request.get("station", []))
    v = np.array(request.get("convert", []), dtype=np.float32)
    fahrenheit = v * np.float32(1.8) + np.float32(32)
    celsius = (fahrenheit - np.float32(32)) * np.float32(5) / np.float32(9)
    json.dump({"record": record_hex, "expected": expected,
               "decoded": [decode(a) for a in request.get("answers", [])],
               "fahrenheit": [float(x) for x in fahrenheit], "celsius": [float(x) for x in celsius]},
              sys.stdout)


main()
