#!/usr/bin/env python3
"""Independent peer of the tool's cipher, built from zlib, hashlib and the
X.25 CRC, for the interoperability tests.

  crypt_peer.py decrypt KEY CIPHERHEX              -> PLAINHEX, or "ERROR reason"
  crypt_peer.py encrypt KEY FLAGS PLAINHEX         -> CIPHERHEX
KEY is an integer (0x... allowed); FLAGS: 1 compression, 2 checksum, 4 hash.
"""
import hashlib
import os
import struct
import sys
import zlib

import crcmod.predefined

crc_x25 = crcmod.predefined.mkCrcFun('x-25')


def key_parts(key):
    return [(key >> (8 * i)) & 0xFF for i in range(8)]


def decrypt(key, data):
    if len(data) < 3 or data[0] != 3:
        raise ValueError('version')
    flags = data[1]
    parts = key_parts(key)
    last = 0
    plain = bytearray()
    for i, byte in enumerate(data[2:]):
        plain.append(byte ^ last ^ parts[i % 8])
        last = byte
    body = bytes(plain[1:])
    if flags & 2:
        if len(body) < 2:
            raise ValueError('integrity')
        (stored,) = struct.unpack('>H', body[:2])
        body = body[2:]
        if stored != crc_x25(body):
            raise ValueError('integrity')
    elif flags & 4:
        if len(body) < 20:
            raise ValueError('integrity')
        stored, body = body[:20], body[20:]
        if stored != hashlib.sha1(body).digest():
            raise ValueError('integrity')
    if flags & 1:
        (size,) = struct.unpack('>I', body[:4])
        body = zlib.decompress(body[4:])
        if len(body) != size:
            raise ValueError('length')
    return body


def encrypt(key, flags, plain):
    payload = plain
    if flags & 1:
        payload = struct.pack('>I', len(plain)) + zlib.compress(plain, 9)
    if flags & 2:
        integrity = struct.pack('>H', crc_x25(payload))
    elif flags & 4:
        integrity = hashlib.sha1(payload).digest()
    else:
        integrity = b''
    body = os.urandom(1) + integrity + payload
    parts = key_parts(key)
    last = 0
    out = bytearray()
    for i, byte in enumerate(body):
        last = byte ^ parts[i % 8] ^ last
        out.append(last)
    return bytes([3, flags]) + bytes(out)


def main(argv):
    key = int(argv[2], 0)
    if argv[1] == 'decrypt':
        try:
            print(decrypt(key, bytes.fromhex(argv[3])).hex())
        except (ValueError, zlib.error, struct.error) as error:
            print('ERROR', error)
    else:
        print(encrypt(key, int(argv[3]), bytes.fromhex(argv[4])).hex())


if __name__ == '__main__':
    main(sys.argv)
