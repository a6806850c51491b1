#!/usr/bin/env python3
"""The fieldbus client's side of the field link, written from the message
layout alone: builds module descriptions and output data, decodes input data.

  describe JSON...     one hex line per description message; JSON is
                       {"kind": k, "position": p, "name": text,
                        "items": [code | [4, text] | [5, text] | ["raw", hex]
                                  | ["badtext", code, declared length, text]],
                        "cut": bytes to drop from the end}
  exchange VALUES        hex of the output data, VALUES like "d:1,a:2.5,d:2"
  decode TYPES HEX     the input data as "1,2.5,0", TYPES like "d,a,d"
"""
import json
import struct
import sys


def text_item(text, declared=None):
    data = text.encode("utf-8")
    length = len(data) if declared is None else declared
    out = struct.pack(">H", length) + data
    if len(data) % 2:
        out += b"\0"
    return out


def describe(layout):
    words = [layout.get("position", 0), layout.get("kind", 1)] + layout.get("words", [0, 0, 0, 0])
    out = struct.pack(">6H", *words)
    if "name" in layout:
        out += struct.pack(">H", 4) + text_item(layout["name"])
    for item in layout.get("items", []):
        if isinstance(item, int):
            out += struct.pack(">H", item)
        elif item[0] == "raw":
            out += bytes.fromhex(item[1])
        elif item[0] == "badtext":
            out += struct.pack(">H", item[1]) + text_item(item[3], item[2])
        else:
            out += struct.pack(">H", item[0]) + text_item(item[1])
    cut = layout.get("cut", 0)
    if cut:
        out = out[:-cut]
    return out


def exchange(layout):
    out = b""
    for part in filter(None, layout.split(",")):
        kind, value = part.split(":")
        out += struct.pack(">H", int(value)) if kind == "d" else struct.pack(">f", float(value))
    return out


def decode(types, data):
    values, pos = [], 0
    for kind in filter(None, types.split(",")):
        if kind == "d":
            values.append(str(struct.unpack_from(">H", data, pos)[0]))
            pos += 2
        else:
            values.append("%g" % struct.unpack_from(">f", data, pos)[0])
            pos += 4
    if pos != len(data):
        raise SystemExit("decode: %d bytes, %d read" % (len(data), pos))
    return ",".join(values)


def main(argv):
    if argv[1] == "describe":
        for arg in argv[2:]:
            print(describe(json.loads(arg)).hex())
    elif argv[1] == "exchange":
        print(exchange(argv[2]).hex())
    elif argv[1] == "decode":
        print(decode(argv[2], bytes.fromhex(argv[3])))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
