#!/usr/bin/python3
"""Python's struct as the codec's peer. Reads a JSON list of messages, each a
list of items [kind, value] (kind b, h, i, f, t; floats as their u32 bit
pattern) from stdin.
  pack:   prints each message's bytes as one hex line;
  unpack: reads hex lines after the JSON (one per message) and prints the
          items decoded from them, in the same JSON form."""
import json
import struct
import sys


def pack(items):
    out = b''
    for kind, value in items:
        if kind == 'f':
            out += struct.pack('>f', struct.unpack('>f', struct.pack('>I', value))[0])
        elif kind == 't':
            raw = value.encode('latin-1')
            out += struct.pack('>H', len(raw)) + raw + (b'\0' if len(raw) % 2 else b'')
        else:
            out += struct.pack('>' + kind, value)
    return out


def unpack(kinds, data):
    pos = 0
    items = []
    for kind in kinds:
        if kind == 'f':
            (v,) = struct.unpack_from('>f', data, pos)
            items.append([kind, struct.unpack('>I', struct.pack('>f', v))[0]])
            pos += 4
        elif kind == 't':
            (n,) = struct.unpack_from('>H', data, pos)
            items.append([kind, data[pos + 2:pos + 2 + n].decode('latin-1')])
            pos += 2 + n + n % 2
        else:
            (v,) = struct.unpack_from('>' + kind, data, pos)
            items.append([kind, v])
            pos += struct.calcsize('>' + kind)
    if pos != len(data):
        sys.exit('%d bytes left over' % (len(data) - pos))
    return items


def main():
    lines = sys.stdin.read().split('\n')
    messages = json.loads(lines[0])
    if sys.argv[1] == 'pack':
        for items in messages:
            print(pack(items).hex())
    else:
        result = []
        for items, line in zip(messages, lines[1:]):
            result.append(unpack([k for k, _ in items], bytes.fromhex(line)))
        json.dump(result, sys.stdout)


if __name__ == '__main__':
    main()
