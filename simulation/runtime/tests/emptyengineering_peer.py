#!/usr/bin/env python3
"""Independent reader of the device project container of the empty
engineering: reads the container with struct, deciphers the command members
with the cipher peer, walks their records and checks "0.md5" with hashlib
over them and the pictures "n.png".

  emptyengineering_peer.py CONTAINER KEY CRYPT_PEER_DIR
prints one line per member ("0.eng 6101[] 6102[0] ..."), then "md5 ok", or
"ERROR reason".
"""
import hashlib
import struct
import sys


def read_container(data):
    if len(data) < 16 or data[:4] != b'QCF\x01':
        raise ValueError('no container')
    count, directory = struct.unpack('>IQ', data[4:16])
    members = {}
    pos = directory
    for _ in range(count):
        (length,) = struct.unpack('>I', data[pos:pos + 4])
        name = data[pos + 4:pos + 4 + length].decode('utf-8')
        pos += 4 + length
        size, offset = struct.unpack('>QQ', data[pos:pos + 16])
        pos += 16
        if name in members:
            raise ValueError('duplicate member ' + name)
        if offset + size > directory:
            raise ValueError('member outside the data ' + name)
        members[name] = data[offset:offset + size]
    if pos != len(data):
        raise ValueError('directory length')
    return members


def records(stream):
    out = []
    pos = 0
    while pos < len(stream):
        opcode, words = struct.unpack('>HH', stream[pos:pos + 4])
        payload = struct.unpack('>%dH' % words, stream[pos + 4:pos + 4 + 2 * words])
        out.append('%d[%s]' % (opcode, ','.join(str(w) for w in payload)))
        pos += 4 + 2 * words
    if pos != len(stream):
        raise ValueError('record length')
    return out


def main(argv):
    sys.path.insert(0, argv[3])
    import crypt_peer
    key = int(argv[2], 0)
    with open(argv[1], 'rb') as f:
        members = read_container(f.read())
    print('members ' + ' '.join(sorted(members)))
    print('0.tnf %d bytes' % len(members['0.tnf']))
    plain = b''
    for name in ('0.eng', '0.hmi', '0.prg'):
        stream = crypt_peer.decrypt(key, members[name])
        plain += stream
        print(name + ' ' + ' '.join(records(stream)))
    # The pictures "1.png", "2.png", … follow, plain, in number order.
    n = 1
    while '%d.png' % n in members:
        plain += members['%d.png' % n]
        n += 1
    if n > 1:
        print('pictures %d' % (n - 1))
    print('md5 ok' if hashlib.md5(plain).digest() == members['0.md5'] else 'md5 differs')


if __name__ == '__main__':
    try:
        main(sys.argv)
    except (ValueError, KeyError, struct.error) as error:
        print('ERROR', error)
