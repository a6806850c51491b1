#!/usr/bin/env python3
"""Independent builder of the program generator's files for the program data
tests, from the formats alone (struct), and reader of the in-place rewrites.

  program_peer.py prg DIR                  writes DIR/<case>.prg, prints "pos CASE first6503 first6505"
  program_peer.py cgf DIR                  writes DIR/<case>.cgf, prints "prh CASE offset size"
  program_peer.py two_programs IMAGE OUT    writes OUT: the image IMAGE (of prog3peer.py image)
                                           with the names of programs 1 and 2 and their channels
  program_peer.py qdf DIR KEY CRYPT_DIR    writes DIR/<case>.qdf with an enciphered "0.prg"
  program_peer.py read FILE OFFSET FORMAT  prints the values struct unpacks there
"""
import hashlib
import os
import struct
import sys


def rec(code, payload=b''):
    return struct.pack('>HH', code, len(payload) // 2) + payload


def summary(first, programs, third):
    return rec(6502, struct.pack('>hhh', first, programs, third))


def program(field, first, count, lower, upper):
    return rec(6503, struct.pack('>hhhff', field, first, count, lower, upper))


def record(index, kind, tracks, setpoint, time):
    return rec(6505, struct.pack('>hhhfi', index, kind, tracks, setpoint, time))


END = rec(6506)

ONE = (summary(0, 1, 7) + program(0, 0, 2, 1.5, 2.5) + record(0, 1, 3, 10.0, 0)
       + record(1, 5, 0x21, 20.0, 60))


def records(first, count):
    return b''.join(record(first + k, 2 if k < count - 1 else 5, k & 0x3f, 10.0 * k, 30 * k)
                    for k in range(count))


PRG = {
    'complete': ONE + END,
    'no_end': ONE,
    'count0': summary(0, 1, 0) + program(0, 0, 0, 0.0, 0.0) + record(0, 1, 0, 1.0, 1) + END,
    'count300': summary(0, 1, 0) + program(0, 0, 300, 0.0, 0.0) + record(0, 1, 0, 1.0, 1) + END,
    'unknown_code': ONE + rec(7000, b'\0\0') + END,
    'cut_record': ONE[:-4],
    'short_6503': summary(0, 1, 0) + rec(6503, b'\0\0\0\0') + END,
    'trailing': ONE + END + b'\0\0',
    'tiny': b'\x19\x64\0',
    'skipped': rec(6500, b'abcd') + rec(6501) + ONE + rec(6504, b'\0' * 6) + END,
    'unheld_index': ONE + record(9, 1, 1, 1.0, 1) + END,
    # Programs 1 (3 records) and 2 (2 records), their records after both headers.
    'two': (summary(0, 2, 9) + rec(6500, b'\0' * 6) + program(0, 0, 3, 1.0, 2.0)
            + program(1, 3, 2, 3.0, 4.0) + records(0, 3) + records(3, 2) + END),
    # Program 1 long enough that its last registers meet program 2's header.
    # Two programs over the same record: the first one gets it.
    'overlap': summary(0, 2, 0) + program(0, 0, 1, 0.0, 0.0) + program(1, 0, 1, 0.0, 0.0) + record(0, 1, 1, 1.0, 1) + END,
    # Thirty programs of 256 records: the program region holds 21 of them.
    'full_region': (summary(0, 30, 0) + b''.join(program(p, 256 * p, 256, 0.0, 0.0) for p in range(30))
                    + b''.join(records(256 * p, 256) for p in range(30)) + END),
    'span': (summary(0, 2, 0) + program(0, 0, 80, 0.5, 0.5) + program(1, 80, 2, 7.0, 8.0)
             + records(0, 80) + records(80, 2) + END),
}


def prg(folder):
    for name, data in PRG.items():
        with open(os.path.join(folder, name + '.prg'), 'wb') as f:
            f.write(data)
        first = [data.find(struct.pack('>HH', code, 7)) for code in (6503, 6505)]
        print('pos', name, first[0], first[1])


def container(members):
    body = b''
    entries = b''
    pos = 16
    for name, data in members:
        encoded = name.encode('utf-8')
        entries += struct.pack('>I', len(encoded)) + encoded + struct.pack('>QQ', len(data), pos)
        body += data
        pos += len(data)
    return b'QCF\x01' + struct.pack('>IQ', len(members), 16 + len(body)) + body + entries


def texts(names, block=None, count=None, offsets=None):
    if block is None:
        block = b''
        offsets = []
        for name in names:
            offsets.append(len(block))
            block += name + b'\0'
    n = len(offsets) if count is None else count
    return (struct.pack('<iiii', 1, n, 3, 0) + b''.join(struct.pack('<i', o) for o in offsets)
            + struct.pack('<i', len(block)) + block)


IMAGE = bytes((i * 7) & 0xff for i in range(29568))
LONG = b''.join(bytes([65 + i % 26]) for i in range(100))
TEXTS = [
    ('0.prh', IMAGE),
    ('0.001.prt', texts([b'Programm eins', LONG, b'Kanal 1'])),
    # Offset 10 of a 10-byte block.
    ('0.002.prt', texts(None, block=b'abcdefghi\0', offsets=[0, 10])),
    # A last text without terminator, ending with the block.
    ('0.003.prt', texts(None, block=b'erster\0offen', offsets=[0, 7])),
    # A count far past the element.
    ('0.004.prt', texts(None, block=b'x\0', count=1000000, offsets=[0])),
    # A text block longer than the element.
    ('0.005.prt', struct.pack('<iiii', 0, 1, 0, 0) + struct.pack('<i', 0) + struct.pack('<i', 5000) + b'a\0'),
    # Cut inside its header.
    ('0.006.prt', b'\1\0\0\0\2\0'),
    # Negative count and negative offset.
    ('0.007.prt', texts(None, block=b'a\0', count=-1, offsets=[])),
    ('0.008.prt', texts(None, block=b'a\0', offsets=[-4])),
]

def channel_image(time):
    """Program 1 of the channel model: one channel of a start, a time segment
    (setpoint 10, `time` s) and an end, in channel slot 1 and segment slots 1..3."""
    image = bytearray(29568)
    struct.pack_into('<hhBBBBBBBBi', image, 8, 0, 1, 1, 0, 0, 0, 0, 2, 0, 0, 600)
    struct.pack_into('<hh', image, 328 + 18, 1, 0)
    for s, (kind, setpoint, seconds) in enumerate([(1, 0.0, 0), (2, 10.0, time), (8, 0.0, 0)], start=1):
        struct.pack_into('<hBBhHfiff', image, 768 + 24 * (s - 1), 0, 0, kind, 1, s + 1 if s < 3 else 0,
                         setpoint, seconds, 999999.0, 999999.0)
    return bytes(image)


CGF = {
    'gen': TEXTS + [('0.tst', b'')],
    'channel': [('0.tst', b''), ('0.prh', channel_image(30)), ('0.001.prt', texts([b'Kanal']))],
    # The same program with another time, its image further into the file.
    'channel_moved': [('0.001.prt', texts([b'Neu', b'x' * 200])), ('0.prh', channel_image(45)), ('0.tst', b'')],
    'notst': TEXTS,
    'noprh': [('0.tst', b''), ('0.001.prt', texts([b'ohne Abbild']))],
    'other': [('0.tst', b''), ('0.prh', bytes(29568)), ('0.001.prt', texts([b'Neu']))],
}


def cgf(folder):
    for name, members in CGF.items():
        with open(os.path.join(folder, name + '.cgf'), 'wb') as f:
            f.write(container(members))
        pos = 16
        for member, data in members:
            if member == '0.prh':
                print('prh', name, pos, len(data))
            pos += len(data)
    with open(os.path.join(folder, 'damaged.cgf'), 'wb') as f:
        f.write(container(CGF['gen'])[:-7])


def two_programs(image_path, out):
    """A generator file as the file service leaves it: the image, the texts
    of program 1 (two channels) and 2 (one channel), the transfer mark."""
    with open(image_path, 'rb') as f:
        image = f.read()
    members = [('0.prh', image),
               ('0.001.prt', texts([b'Zwei Kanaele', b'Oben', b'Unten', b'Anfahren', b'Halten', b'Kuehlen'])),
               ('0.002.prt', texts([b'Ein Kanal', b'Mitte', b'Anfahren', b'Halten', b'Kuehlen'])),
               ('0.tst', b'')]
    with open(out, 'wb') as f:
        f.write(container(members))


def qdf(folder, key, crypt_dir):
    sys.path.insert(0, crypt_dir)
    import crypt_peer
    plain = PRG['two']
    # PROG1 (type 24) as instance 1, PROG1DATA (type 26) as instance 2.
    stream = (rec(6101) + rec(6102, struct.pack('>H', 2)) + rec(6103, struct.pack('>HH', 1, 24))
              + rec(6103, struct.pack('>HH', 2, 26)) + rec(6104) + rec(6199))
    # The same with the maps a compiled program sets up: map 1 of 120
    # entries (the display's HMI area) and map 2 (the tool's online map).
    maps = (stream[:-4] + rec(6107, struct.pack('>HH', 1, 120)) + rec(6107, struct.pack('>HH', 2, 120))
            + rec(6199))
    # One PROG3 (type 27) as instance 1.
    channel = rec(6101) + rec(6102, struct.pack('>H', 1)) + rec(6103, struct.pack('>HH', 1, 27)) + rec(6104) + rec(6199)
    cases = {
        'channel': [('0.md5', hashlib.md5(channel).digest()), ('0.eng', crypt_peer.encrypt(key, 2, channel))],
        'device': [('0.md5', hashlib.md5(stream).digest()), ('0.eng', crypt_peer.encrypt(key, 2, stream)),
                   ('0.prg', crypt_peer.encrypt(key, 2, plain))],
        'device_maps': [('0.md5', hashlib.md5(maps).digest()), ('0.eng', crypt_peer.encrypt(key, 2, maps)),
                        ('0.prg', crypt_peer.encrypt(key, 2, plain))],
        'with_prg': [('0.md5', b'0' * 16), ('0.prg', crypt_peer.encrypt(key, 2, plain))],
        'no_prg': [('0.md5', b'0' * 16)],
        'garbage_prg': [('0.prg', b'\3\2' + b'\x55' * 40)],
    }
    for name, members in cases.items():
        with open(os.path.join(folder, name + '.qdf'), 'wb') as f:
            f.write(container(members))
    with open(os.path.join(folder, 'plain.prg'), 'wb') as f:
        f.write(plain)


def read(path, offset, fmt):
    with open(path, 'rb') as f:
        data = f.read()
    values = struct.unpack_from(fmt, data, offset)
    print(' '.join(repr(round(v, 4)) if isinstance(v, float) else str(v) for v in values))


def main(argv):
    if argv[1] == 'prg':
        prg(argv[2])
    elif argv[1] == 'cgf':
        cgf(argv[2])
    elif argv[1] == 'two_programs':
        two_programs(argv[2], argv[3])
    elif argv[1] == 'qdf':
        qdf(argv[2], int(argv[3], 0), argv[4])
    else:
        read(argv[2], int(argv[3]), argv[4])


if __name__ == '__main__':
    main(sys.argv)
