#!/usr/bin/env python3
"""Decodes the frames a card server receives from CommHost, with struct:
0x10 configuration messages (PROFIBUS: address, count, classes; PROFINET:
type, the port's settings, count, classes) and 0x17 process data records
[index][length][bytes]. A frame that does not decode to its exact length
is an error.

stdin: {"frames": [{"hex": ..., "port": 9200|9201|9202}, ...]}
stdout: [{"kind": 16, ...} or {"kind": 23, ...} or {"error": ...}, ...]
"""
import json
import struct
import sys


def config(port, data):
    pos = 0
    out = {"kind": 0x10}
    if port == 9201:
        (out["address"],) = struct.unpack_from(">H", data, pos)
        pos += 2
    else:
        (out["type"],) = struct.unpack_from(">H", data, pos)
        pos += 2
        if port == 9202:
            (length,) = struct.unpack_from(">H", data, pos)
            pos += 2
            out["name"] = data[pos:pos + length].decode("latin-1")
            pos += length + (length & 1)
    (count,) = struct.unpack_from(">B", data, pos)
    pos += 1
    out["classes"] = list(struct.unpack_from(">%dH" % count, data, pos))
    pos += 2 * count
    return out, pos


def process(data):
    index, length = struct.unpack_from(">BB", data, 0)
    if 2 + length > len(data):
        raise ValueError("record cut")
    return {"kind": 0x17, "index": index, "data": data[2:2 + length].hex()}, 2 + length


def decode(frame):
    data = bytes.fromhex(frame["hex"])
    try:
        if data[0] == 0x10:
            out, end = config(frame["port"], data[1:])
        elif data[0] == 0x17:
            out, end = process(data[1:])
        else:
            return {"error": "frame type %d" % data[0]}
        if end != len(data) - 1:
            return {"error": "%d bytes left" % (len(data) - 1 - end)}
        return out
    except (struct.error, ValueError, IndexError) as e:
        return {"error": str(e)}


json.dump([decode(f) for f in json.load(sys.stdin)["frames"]], sys.stdout)
