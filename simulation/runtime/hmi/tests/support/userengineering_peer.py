#!/usr/bin/env python3
"""Puts user screens into a device engineering for the display's end to end
test: the engineering's container is read with struct, its "0.hmi" replaced
by an HMI stream written by the HMI file tests' writer (hmi_peer.py),
enciphered with the cipher tests' peer, and "0.md5" made again over the
deciphered 0.eng, 0.hmi and 0.prg, as the runtime checks it.

  userengineering_peer.py SPEC.json
      SPEC: {"in": engineering, "out": path, "key": "0x..", "cryptDir": dir,
             "hmiDir": dir of hmi_peer.py, "records": [...]}
"""
import hashlib
import json
import struct
import sys


def read_container(data):
    if data[:4] != b'QCF\x01':
        raise ValueError('not a container')
    count, directory = struct.unpack_from('>IQ', data, 4)
    members = []
    pos = directory
    for _ in range(count):
        (length,) = struct.unpack_from('>I', data, pos)
        name = data[pos + 4:pos + 4 + length].decode('utf-8')
        size, offset = struct.unpack_from('>QQ', data, pos + 4 + length)
        members.append((name, data[offset:offset + size]))
        pos += 4 + length + 16
    return members


def main(argv):
    with open(argv[1]) as f:
        request = json.load(f)
    sys.path.insert(0, request['cryptDir'])
    sys.path.insert(0, request['hmiDir'])
    import crypt_peer
    import hmi_peer
    key = int(request['key'], 0)
    with open(request['in'], 'rb') as f:
        members = dict(read_container(f.read()))
    hmi = hmi_peer.stream(request['records'])
    members['0.hmi'] = crypt_peer.encrypt(key, 0, hmi)
    plain = crypt_peer.decrypt(key, members['0.eng']) + hmi + crypt_peer.decrypt(key, members['0.prg'])
    members['0.md5'] = hashlib.md5(plain).digest()
    with open(request['out'], 'wb') as f:
        f.write(hmi_peer.container(sorted(members.items())))


if __name__ == '__main__':
    main(sys.argv)
