#!/usr/bin/python3
"""Reads block values of the simulated device as the tool's online display
does: maps them into the device's online map (map 2, registers from 3072)
by device commands [6108] at register 401, then reads the map.

  devicescreen_peer.py HOST PORT INSTANCE KEY...

A key is <p|s|i|o><number><type> as the display names block values. Prints
the values as one JSON list of numbers; exits 1 when the device refused.
"""

import json
import struct
import sys

from pymodbus.client import ModbusTcpClient

MAP = 2
FIRST = 3072
FLOAT = 2


def place(key):
    return "psio".index(key[0]), int(key[1:-1])


def main():
    host, port, instance, keys = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    client = ModbusTcpClient(host, port=port, timeout=3)
    if not client.connect():
        sys.exit("no connection to %s:%d" % (host, port))
    try:
        for entry, key in enumerate(keys):
            kind, number = place(key)
            record = [6108, 7, MAP, entry, FIRST + 2 * entry, FLOAT, instance, kind + 1, number + 1]
            r = client.write_registers(401, record, slave=1)
            if r.isError():
                sys.exit("6108 refused for %s: %s" % (key, r))
        r = client.read_holding_registers(FIRST, 2 * len(keys), slave=1)
        if r.isError():
            sys.exit("read at %d refused: %s" % (FIRST, r))
        data = b"".join(struct.pack(">H", w) for w in r.registers)
        print(json.dumps([struct.unpack_from(">f", data, 4 * i)[0] for i in range(len(keys))]))
    finally:
        client.close()


if __name__ == "__main__":
    main()
