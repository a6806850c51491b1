#!/usr/bin/env python3
"""Independent builder of engineering containers and parameter files for the
engineering tests: the container layout with struct, the command records
from a table, "0.md5" with hashlib, "0.eng" enciphered with the cipher peer.

  engineering_peer.py DIR KEY CRYPT_PEER_DIR
writes DIR/<case>.qdf (and DIR/<case>.cbf for parameter cases) and prints one
line per case: name, check result, check log line, load result, load log
line, separated by tabs ("-" where a result is not expected of the case).
"""
import hashlib
import os
import struct
import sys


def u16(v):
    return struct.pack('>H', v & 0xffff)


def f32(v):
    return struct.pack('>f', v)


def raw(op, words, payload=b''):
    return struct.pack('>HH', op, words) + payload


def rec(op, *items):
    payload = b''.join(items)
    return raw(op, len(payload) // 2, payload)


def container(members, directory_shift=0):
    body = b''
    entries = b''
    pos = 16
    for name, data in members:
        encoded = name.encode('utf-8')
        entries += struct.pack('>I', len(encoded)) + encoded + struct.pack('>QQ', len(data), pos)
        body += data
        pos += len(data)
    header = b'QCF\x01' + struct.pack('>IQ', len(members), 16 + len(body) + directory_shift)
    return header + body + entries


# ADD (900) as instance 1, the skipped type 899 as instance 2.
HEAD = rec(6101) + rec(6102, u16(2)) + rec(6103, u16(1), u16(900)) + rec(6103, u16(2), u16(899)) + rec(6104)
END = rec(6199)
TNF = 'a=1|b=x=y|c||a=2'.encode('utf-8')

# name, stream, members to drop, check, check line, load, load line
CASES = [
    ('complete', HEAD + END, (), 0, '', 0, ''),
    ('no_md5', HEAD + END, ('0.md5',), -1, '### file contents error (md5)', -1, '### file contents error'),
    ('no_tnf', HEAD + END, ('0.tnf',), 0, '', 0, ''),
    ('no_eng', HEAD + END, ('0.eng',), -1, '### file contents error (eng)', -1, '### file contents error'),
    ('end_one_byte_early', HEAD + END + b'\x00', (), -1, '### file length error', -1, '### file length error'),
    ('no_end_marker', HEAD, (), -1, '### file length error', -1, '### file length error'),
    ('unknown_type', HEAD + rec(6103, u16(3), u16(4242)) + END, (),
     -1, '### ENG contents error: unknown type 4242', '-', '-'),
    ('unknown_opcode', HEAD + rec(6300, u16(1)) + END, (), -1, '### file contents error (command)', '-', '-'),
    # Run by the engine, its payload would read as a cut 6102 record.
    ('record_6100', rec(6100, u16(6102), u16(0)) + HEAD + END, (), 0, '', 0, ''),
    ('failing_second', rec(6101) + raw(6102, 0) + HEAD + END, (), 0, '', -1, '### file command error 2'),
    ('skipped_899_values', HEAD + rec(6110, u16(2), u16(0), u16(0), f32(1.0)) + END, (), 0, '', 0, ''),
    ('values_on_900', HEAD + rec(6110, u16(1), u16(0), u16(0), f32(1.0)) + END, (),
     0, '', -1, '### file command error 6'),
    ('cut_record', HEAD + raw(6104, 40, b'\x00\x01') , (), -1, '### file length error', -1, '### file length error'),
    ('huge_count_after_end', HEAD + END + raw(6199, 0xffff), (), -1, '### file length error', -1,
     '### file length error'),
]


def main(argv):
    sys.path.insert(0, argv[3])
    import crypt_peer
    out, key = argv[1], int(argv[2], 0)
    for name, stream, dropped, check, check_line, load, load_line in CASES:
        eng = crypt_peer.encrypt(key, 2, stream)
        members = [('0.md5', hashlib.md5(stream).digest()), ('0.tnf', TNF), ('0.eng', eng),
                   ('0.hmi', os.urandom(8))]
        members = [m for m in members if m[0] not in dropped]
        with open(os.path.join(out, name + '.qdf'), 'wb') as f:
            f.write(container(members))
        print('\t'.join(str(x) for x in (name, check, check_line, load, load_line)))
    # Damaged containers and members.
    special = [
        ('garbage_eng', container([('0.md5', b'0' * 16), ('0.eng', os.urandom(40))]),
         -1, '### file contents error (crypt)', -1, '### file length error'),
        ('directory_outside', container([('0.md5', b'0' * 16), ('0.eng', crypt_peer.encrypt(key, 2, HEAD + END))],
                                        directory_shift=4096),
         -1, '### file open error', -1, '### file open error'),
        ('not_a_container', os.urandom(64), -1, '### file open error', -1, '### file open error'),
        ('truncated', container([('0.md5', b'0' * 16), ('0.eng', crypt_peer.encrypt(key, 2, HEAD + END))])[:-7],
         -1, '### file open error', -1, '### file open error'),
        ('duplicate_eng', container([('0.md5', b'0' * 16), ('0.eng', crypt_peer.encrypt(key, 2, HEAD + END)),
                                     ('0.eng', crypt_peer.encrypt(key, 2, rec(6300) + END))]),
         -1, '### file open error', -1, '### file open error'),
        ('empty_file', b'', -1, '### file open error', -1, '### file open error'),
    ]
    for name, data, check, check_line, load, load_line in special:
        with open(os.path.join(out, name + '.qdf'), 'wb') as f:
            f.write(data)
        print('\t'.join(str(x) for x in (name, check, check_line, load, load_line)))
    # Parameter files: name, content, result, line.
    params = [
        ('param_empty', b'', -1, '### file length error'),
        ('param_values', crypt_peer.encrypt(key, 2, rec(6110, u16(2), u16(0), u16(0), f32(2.0)) + END), 0, ''),
        ('param_garbage', os.urandom(30), -1, '### file length error'),
        ('param_failing', crypt_peer.encrypt(key, 2, rec(6199) + raw(6102, 0)), -1, '### file command error 2'),
    ]
    for name, data, result, line in params:
        with open(os.path.join(out, name + '.cbf'), 'wb') as f:
            f.write(data)
        print('\t'.join(str(x) for x in (name, '-', '-', result, line)))
    # Program-generator containers for the USB import (no case lines): the
    # image element "0.prh" of 29568 bytes; program 1 is present when its
    # first-channel word (image offset 10) is not 0.
    def image(first_channel, size=29568):
        data = bytearray(size)
        struct.pack_into('<hhBBBBBBBBi', data, 8, 0, first_channel, 1, 0, 0, 0, 0, 2, 0, 0, 600)
        return bytes(data)
    generators = {
        'device_image': [('0.prh', image(1)), ('0.tst', b'')],
        'stick_image': [('0.prh', image(2)), ('0.tst', b''), ('0.001.prt', b'\0' * 20)],
        'stick_short': [('0.prh', image(2, 29567)), ('0.tst', b'')],
        'stick_long': [('0.prh', image(2, 29569)), ('0.tst', b'')],
        'stick_no_image': [('0.tst', b''), ('0.001.prt', b'\0' * 20)],
    }
    for name, members in generators.items():
        with open(os.path.join(out, name + '.cgf'), 'wb') as f:
            f.write(container(members))


if __name__ == '__main__':
    main(sys.argv)
