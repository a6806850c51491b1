#!/usr/bin/env python3
"""Decodes request items (hex, one per line) with struct, big-endian:
module items (codes 1 to 3) as six words and a text, channel items as the
word k, optionally followed by the word 5 and a text. Prints the words and
|text|, or what is wrong with the item."""
import struct
import sys


def text(data, pos):
    (n,) = struct.unpack_from(">H", data, pos)
    body = data[pos + 2 : pos + 2 + n]
    if len(body) != n:
        raise ValueError("text cut short")
    end = pos + 2 + n
    if n % 2:
        if data[end : end + 1] != b"\0":
            raise ValueError("odd text without its zero byte")
        end += 1
    return body.decode("latin-1"), end


def item(data):
    (code,) = struct.unpack_from(">H", data, 0)
    if code in (1, 2, 3):
        words = struct.unpack_from(">6H", data, 0)
        name, end = text(data, 12)
        out = " ".join(map(str, words)) + " |" + name + "|"
    elif len(data) == 2:
        out, end = str(code), 2
    else:
        (five,) = struct.unpack_from(">H", data, 2)
        name, end = text(data, 4)
        out = "%d %d |%s|" % (code, five, name)
    if end != len(data):
        raise ValueError("%d trailing bytes" % (len(data) - end))
    return out


for line in sys.stdin:
    line = line.strip()
    try:
        print(item(bytes.fromhex(line)))
    except (ValueError, struct.error) as e:
        print("bad item %s: %s" % (line, e))
