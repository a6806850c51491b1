#!/usr/bin/env python3
"""Plays the tool against the simulated device's password protection, with
hashlib and the independent cipher peer, and reads the device's files.

  security_peer.py CRYPTDIR KEY proof CHALLENGE       -> the 6301 proof
  security_peer.py CRYPTDIR KEY digest CHALLENGE PW   -> the 6302/6303 text of MD5(PW)
  security_peer.py CRYPTDIR KEY text CHALLENGE TEXT   -> TEXT under the challenge key
  security_peer.py CRYPTDIR KEY csf PATH              -> "MAGIC ZEROS DIGESTHEX"
KEY is the built-in key; CHALLENGE the enciphered challenge text (base64).
"""
import base64
import hashlib
import sys


def challenge_key(digest):
    # The digest's bytes up to the first zero byte read as a decimal number.
    text = digest.split(b'\0', 1)[0]
    try:
        stripped = text.strip()
        if not stripped or not stripped.lstrip(b'+').isdigit():
            return 0
        value = int(stripped)
        return value if value < 2 ** 64 else 0
    except ValueError:
        return 0


def main(argv):
    sys.path.insert(0, argv[1])
    import crypt_peer
    key = int(argv[2], 0)
    command = argv[3]

    def encipher(k, plain):
        return base64.b64encode(crypt_peer.encrypt(k, 2, plain)).decode('ascii')

    if command == 'csf':
        data = open(argv[4], 'rb').read()
        digest = crypt_peer.decrypt(key, base64.b64decode(data[16:].split(b'\0', 1)[0]))
        print(data[:4].decode('latin-1'), 'zeros' if data[4:16] == bytes(12) else 'nonzero',
              digest.hex())
        return
    challenge = crypt_peer.decrypt(key, base64.b64decode(argv[4]))
    if command == 'proof':
        print(encipher(key, hashlib.md5(challenge).digest()))
    elif command == 'digest':
        print(encipher(challenge_key(challenge), hashlib.md5(argv[5].encode()).digest()))
    elif command == 'text':
        print(encipher(challenge_key(challenge), argv[5].encode()))


if __name__ == '__main__':
    main(sys.argv)
