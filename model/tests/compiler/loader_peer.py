#!/usr/bin/env python3
"""Independent reader of a container's directory, for the loader file and
the device container: prints the member names in directory order, writes
the member "1.qdf" (when there) into OUTDIR and checks the password file
"1.csf": its header and the enciphered digest, which it prints in hex.

  loader_peer.py CONTAINER KEY CRYPT_PEER_DIR CONTAINER_PEER_DIR OUTDIR
"""
import base64
import os
import struct
import sys


def main(argv):
    sys.path.insert(0, argv[3])
    sys.path.insert(0, argv[4])
    import crypt_peer
    from emptyengineering_peer import read_container
    key = int(argv[2], 0)
    with open(argv[1], 'rb') as f:
        members = read_container(f.read())
    print('members ' + ' '.join(members))
    if '1.qdf' in members:
        with open(os.path.join(argv[5], '1.qdf'), 'wb') as out:
            out.write(members['1.qdf'])
    if '1.csf' in members:
        data = members['1.csf']
        if data[:16] != b'QSF1' + bytes(12):
            raise ValueError('password file header')
        digest = crypt_peer.decrypt(key, base64.b64decode(data[16:]))
        print('password ' + digest.hex())


if __name__ == '__main__':
    try:
        main(sys.argv)
    except (ValueError, KeyError, struct.error) as error:
        print('ERROR', error)
