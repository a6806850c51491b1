#!/usr/bin/env python3
"""Reads module descriptions (the answers of request kind 2) by their item
grammar, written here independently of the blocks' own code.

stdin: {"answers": [{"hex": "...", "words": n}, ...]}. An answer is n header
words (the form first), the item 4 and a text, then channel items: a code,
optionally followed by the item 5 and the channel's name. A text item is a
big-endian u16 length, the bytes and a pad byte when the length is odd.
stdout: per answer {"header": [...], "name": str, "channels": [[code, name
or null], ...], "end": true when the grammar reached the answer's exact end}
or {"error": what}."""
import json
import struct
import sys


def read(data, words):
    pos = 0

    def word():
        nonlocal pos
        if pos + 2 > len(data):
            raise ValueError("truncated at %d" % pos)
        (v,) = struct.unpack_from(">h", data, pos)
        pos += 2
        return v

    def text():
        nonlocal pos
        n = word()
        if n < 0 or pos + n + (n & 1) > len(data):
            raise ValueError("text of %d bytes at %d" % (n, pos))
        t = data[pos:pos + n].decode("latin-1")
        pos += n + (n & 1)
        return t

    header = [word() for _ in range(words)]
    if word() != 4:
        raise ValueError("no item 4 after the header")
    name = text()
    channels = []
    while pos < len(data):
        code = word()
        channel = None
        if pos + 2 <= len(data) and struct.unpack_from(">h", data, pos)[0] == 5:
            word()
            channel = text()
        channels.append([code, channel])
    return {"header": header, "name": name, "channels": channels, "end": pos == len(data)}


def main():
    request = json.load(sys.stdin)
    out = []
    for a in request["answers"]:
        try:
            out.append(read(bytes.fromhex(a["hex"]), a["words"]))
        except ValueError as e:
            out.append({"error": str(e)})
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
