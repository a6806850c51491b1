#!/usr/bin/env python3
"""Writer of HMI files and device project containers for the display's
tests, built with struct from the record table of the HMI file, enciphered
with the cipher tests' peer.

  hmi_peer.py write SPEC.json
      SPEC: {"out": path, "key": "0x..", "cryptDir": dir,
             "records": [...], "tail": hex, "hmi": true,
             "members": {"1.png": file, ...}}
      record: {"tag": t, "words": [...], "length": n (optional override)}
              {"tag": 6205, "language": l, "index": i, "text": "..."}
              {"hex": "..."} (bytes as they stand)
  hmi_peer.py mutate SEED COUNT OUT
      COUNT cut, flipped and length-inflated variants of a full plain HMI
      stream, each written as u32 length + bytes.
"""
import json
import random
import struct
import sys


def record(tag, words, length=None):
    payload = b''.join(struct.pack('>H', w & 0xFFFF) for w in words)
    if length is None:
        length = len(payload) // 2
    return struct.pack('>HH', tag, length & 0xFFFF) + payload


def text_record(language, index, text):
    data = text.encode('utf-8')
    block = struct.pack('>H', len(data)) + data + (b'\0' if len(data) % 2 else b'')
    payload = struct.pack('>HH', language, index) + block
    return struct.pack('>HH', 6205, len(payload) // 2) + payload


def stream(records):
    out = b''
    for r in records:
        if 'hex' in r:
            out += bytes.fromhex(r['hex'])
        elif r['tag'] == 6205 and 'text' in r:
            out += text_record(r['language'], r['index'], r['text'])
        else:
            out += record(r['tag'], r.get('words', []), r.get('length'))
    return out


def container(members):
    """"QCF" 1, count u32, directory offset u64, the members, then per
    member name length u32, UTF-8 name, size u64, offset u64."""
    body = b''
    directory = b''
    offset = 16
    for name, data in members:
        encoded = name.encode('utf-8')
        directory += struct.pack('>I', len(encoded)) + encoded + struct.pack('>QQ', len(data), offset)
        body += data
        offset += len(data)
    return b'QCF\x01' + struct.pack('>IQ', len(members), 16 + len(body)) + body + directory


def write(layout):
    sys.path.insert(0, layout['cryptDir'])
    import crypt_peer
    members = []
    if layout.get('hmi', True):
        plain = stream(layout.get('records', [])) + bytes.fromhex(layout.get('tail', ''))
        members.append(('0.hmi', crypt_peer.encrypt(int(layout['key'], 0), 0, plain)))
    for name, path in layout.get('members', {}).items():
        with open(path, 'rb') as f:
            members.append((name, f.read()))
    with open(layout['out'], 'wb') as f:
        f.write(container(members))


def full_stream():
    records = [record(6201, []), record(6200, [1, 2, 3]), record(6202, [8])]
    for i in range(8):
        records.append(record(6203, [i, 1, i, 700 if i == 7 else 2, i + 10]))
    records.append(record(6204, [2, 6, 0, 256]))
    for language in range(2):
        for index in range(6):
            records.append(text_record(language, index, 'Text %d-%d' % (language, index) * (index + 1)))
    records.append(record(6206, [6, 0, 0, 1, 0, 2, 0, 3]))
    for index, (kind, size) in enumerate([(700, 2), (703, 8), (705, 6), (700, 1), (799, 20), (700, 0)]):
        records.append(record(6207, [index, kind, size]))
    records.append(record(6208, []))
    records.append(record(6209, [0, 0, 0x1234, 0x5678, 3]))
    records.append(record(6209, [1, 0, 10, 20, 30, 40]))
    records.append(record(6209, [4, 0] + list(range(10))))
    records.append(record(6299, []))
    return b''.join(records), records


def mutate(seed, count, out):
    rng = random.Random(seed)
    base, records = full_stream()
    starts = []
    pos = 0
    for r in records:
        starts.append(pos)
        pos += len(r)
    with open(out, 'wb') as f:
        for _ in range(count):
            data = bytearray(base)
            kind = rng.randrange(3)
            if kind == 0:
                data = data[:rng.randrange(len(data) + 1)]
            elif kind == 1:
                for _ in range(rng.randint(1, 8)):
                    data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
            else:
                at = rng.choice(starts) + 2
                value = rng.choice([0xFFFF, 0xFFFE, 0x8000, struct.unpack('>H', data[at:at + 2])[0] + rng.randint(1, 40)])
                data[at:at + 2] = struct.pack('>H', value & 0xFFFF)
            f.write(struct.pack('>I', len(data)) + bytes(data))


def main(argv):
    if argv[1] == 'write':
        with open(argv[2]) as f:
            write(json.load(f))
    elif argv[1] == 'mutate':
        mutate(int(argv[2]), int(argv[3]), argv[4])
    elif argv[1] == 'full':
        with open(argv[2], 'wb') as f:
            f.write(full_stream()[0])


if __name__ == '__main__':
    main(sys.argv)
