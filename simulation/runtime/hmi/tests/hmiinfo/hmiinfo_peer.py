#!/usr/bin/python3
"""Peer of the info screen tests, independent of the tool's code.

block JSON: prints, as hex, the 138-byte device-information block of
    registers 300..368 that a device sends: numbers big-endian, byte fields
    as they stand. JSON keys (all optional): base_memory, data_memory,
    version [4 signed bytes], interfaces [{name, mac [6], ip [4], ip2 [4]}],
    base_software (text, cut to 12 bytes), status, slots [[type, version,
    third] x 5], raw_interfaces (hex of the 54 interface bytes as they stand).
machine PATH: prints the machine number of a machine-id file: its last two
    hexadecimal digits as a number, 0 when the file is missing or odd.
"""
import json
import re
import struct
import sys


def block(spec):
    head = struct.pack('>HHHHiiHH16s', 1, 2, 3, 4, spec.get('base_memory', 0),
                       spec.get('data_memory', 0), 0, 0, b'\0' * 16)
    version = struct.pack('>4b', *spec.get('version', [0, 0, 0, 0]))
    if 'raw_interfaces' in spec:
        records = bytes.fromhex(spec['raw_interfaces'])
    else:
        records = b''
        for item in spec.get('interfaces', []):
            records += struct.pack('>4s6s4s4s', item['name'].encode('latin-1'),
                                   bytes(item.get('mac', [0] * 6)),
                                   bytes(item.get('ip', [0] * 4)),
                                   bytes(item.get('ip2', [0] * 4)))
    records = records.ljust(54, b'\0')[:54]
    software = spec.get('base_software', '').encode('latin-1')[:12]
    tail = struct.pack('>12sh', software, spec.get('status', 0))
    slots = spec.get('slots', [[0, 0, 0]] * 5)
    tail += struct.pack('>15H', *[word for slot in slots for word in slot])
    data = head + version + records + tail
    assert len(data) == 138, len(data)
    return data


def machine(path):
    try:
        with open(path, 'rb') as f:
            text = f.read(4097).strip()
    except OSError:
        return 0
    if len(text) < 2 or len(text) > 4096:
        return 0
    last = text[-2:].decode('latin-1')
    return int(last, 16) if re.fullmatch('[0-9a-fA-F]{2}', last) else 0


def main():
    if sys.argv[1] == 'block':
        print(block(json.loads(sys.argv[2])).hex())
    elif sys.argv[1] == 'machine':
        print(machine(sys.argv[2]))
    else:
        sys.exit('unknown command ' + sys.argv[1])


if __name__ == '__main__':
    main()
