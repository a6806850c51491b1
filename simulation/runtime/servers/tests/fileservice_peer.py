#!/usr/bin/env python3
"""pymodbus master of the device's file service, with the cipher peer and
hashlib: logs in, puts a file up in 234-byte fragments, gets it back in
248-byte fragments and checks the folder listing against os.stat.

  fileservice_peer.py PORT USER PASSWORD KEY CRYPTDIR ROOT UPLOAD DOWNLOAD

Prints one line per step; exit code 0 when every step worked.
"""
import hashlib
import os
import stat
import struct
import sys

from pymodbus.client import ModbusTcpClient

ANSWER, REQUEST = 499, 498


def block(data):
    return struct.pack('>H', len(data)) + data + (b'\0' if len(data) % 2 else b'')


class FileService:
    def __init__(self, port):
        self.client = ModbusTcpClient('127.0.0.1', port=port, timeout=5)
        if not self.client.connect():
            raise SystemExit('no connection')

    def command(self, number, payload=b'', registers=1):
        request = struct.pack('>H', number) + payload
        if len(request) % 2:
            request += b'\0'
        values = list(struct.unpack('>%dH' % (len(request) // 2), request))
        r = self.client.readwrite_registers(read_address=ANSWER, read_count=registers,
                                            write_address=REQUEST, write_registers=values, slave=1)
        if r.isError():
            raise SystemExit('command %d: %r' % (number, r))
        return struct.pack('>%dH' % len(r.registers), *r.registers)

    def word(self, number, payload=b''):
        return struct.unpack('>H', self.command(number, payload)[:2])[0]


def permissions_of(path, st):
    bits = 0
    table = [(stat.S_IRUSR, 0x4000), (stat.S_IWUSR, 0x2000), (stat.S_IXUSR, 0x1000),
             (stat.S_IRGRP, 0x0040), (stat.S_IWGRP, 0x0020), (stat.S_IXGRP, 0x0010),
             (stat.S_IROTH, 0x0004), (stat.S_IWOTH, 0x0002), (stat.S_IXOTH, 0x0001)]
    for mode, bit in table:
        if st.st_mode & mode:
            bits |= bit
    # The "user" bits say what whoever runs the server may do.
    for access, bit in [(os.R_OK, 0x0400), (os.W_OK, 0x0200), (os.X_OK, 0x0100)]:
        if os.access(path, access):
            bits |= bit
    return bits


def main(argv):
    port, user, password, key, crypt_dir, root, upload, download = argv[1:9]
    sys.path.insert(0, crypt_dir)
    import crypt_peer

    fs = FileService(int(port))
    key = int(key, 0)
    answer = fs.command(501, block(crypt_peer.encrypt(key, 2, user.encode())), 4)
    (challenge,) = struct.unpack('>Q', answer)
    digest = hashlib.md5(password.encode()).digest()
    if b'\0' in digest:
        digest = digest[:digest.index(b'\0')]
    proof = digest.decode('latin-1').encode('utf-8')
    if challenge == 0 or fs.word(502, block(crypt_peer.encrypt(challenge, 2, proof))) != 0:
        print('login refused')
        return 1
    print('login ok')

    with open(upload, 'rb') as f:
        data = f.read()
    name = os.path.basename(upload).encode()
    if fs.word(504, struct.pack('>I', len(data)) + block(name)) != 0:
        print('open for writing refused')
        return 1
    for offset in range(0, len(data), 234):
        if fs.word(505, struct.pack('>I', offset) + block(data[offset:offset + 234])) != 0:
            print('write refused at', offset)
            return 1
    fs.word(506)
    print('put', len(data))

    (size,) = struct.unpack('>I', fs.command(507, block(name), 2))
    got = bytearray()
    while len(got) < size:
        length = min(248, size - len(got))
        answer = fs.command(508, struct.pack('>IH', len(got), length), (length + 3) // 2)
        (count,) = struct.unpack('>H', answer[:2])
        if count != length:
            print('read refused at', len(got))
            return 1
        got += answer[2:2 + count]
    fs.word(509)
    with open(download, 'wb') as f:
        f.write(got)
    print('get', len(got))

    entries = 0
    answer = fs.command(512, block(b'*'), 6)
    while answer != bytes(12):
        mtime, size, perms, length = struct.unpack('>IIHH', answer)
        raw = fs.command(514, b'', 125)
        (count,) = struct.unpack('>H', raw[:2])
        entry = raw[2:2 + count].decode('utf-8')
        path = os.path.join(root, entry)
        st = os.stat(path)
        expected = (int(st.st_mtime), 0 if stat.S_ISDIR(st.st_mode) else st.st_size,
                    permissions_of(path, st) | (0x8000 if stat.S_ISDIR(st.st_mode) else 0), len(entry))
        got_entry = (mtime, 0 if perms & 0x8000 else size, perms, length)
        if got_entry != expected:
            print('entry', entry, 'differs', got_entry, expected)
            return 1
        entries += 1
        answer = fs.command(513, b'', 6)
    print('entries', entries)
    fs.word(503)
    fs.client.close()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
