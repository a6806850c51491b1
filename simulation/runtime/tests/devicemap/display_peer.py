"""A pymodbus master that sends the display simulation (register 403) to the
device as a tool does, with zlib's CRC-32, and damaged frames beside them.
Prints one line per frame: "ok" or "exception <code>".

    display_peer.py HOST PORT GUARD
"""
import struct
import sys
import zlib

from pymodbus.client import ModbusTcpClient


def frame(command, values, guard, good_crc=True):
    data = struct.pack(">HH", command, len(values) + 4) + struct.pack(">%dH" % len(values), *values)
    data += struct.pack(">I", guard)
    crc = zlib.crc32(data) & 0xFFFFFFFF
    data += struct.pack(">I", crc if good_crc else crc ^ 1)
    return data


def words(data):
    return list(struct.unpack(">%dH" % (len(data) // 2), data))


def main():
    host, port, guard = sys.argv[1], int(sys.argv[2]), int(sys.argv[3], 0)
    client = ModbusTcpClient(host, port=port, timeout=3)
    if not client.connect():
        print("no connection")
        return 1
    frames = [
        ("key 5", frame(6401, [5], guard)),
        ("touch 319 239 1", frame(6402, [319, 239, 1], guard)),
        ("key wrong crc", frame(6401, [3], guard, False)),
        ("key mask 16", frame(6401, [16], guard)),
        ("touch x 320", frame(6402, [320, 10, 1], guard)),
        ("key N 5 with 16 bytes", frame(6401, [5], guard) + b"\0\0"),
    ]
    for name, data in frames:
        r = client.write_registers(403, words(data), slave=1)
        print(name, "exception %d" % r.exception_code if r.isError() else "ok")
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
