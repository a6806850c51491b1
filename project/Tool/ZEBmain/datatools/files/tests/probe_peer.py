"""A device's register image for the transport probe, served by pymodbus on
127.0.0.1: holding registers 318..352 with the firmware version (318, 319:
one byte per part, highest first) and the mark (high byte of 350).

    probe_peer.py PORT VERSION MARK     e.g. probe_peer.py 15020 1.4.105.0 S
"""
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartTcpServer


def main():
    port = int(sys.argv[1])
    parts = [int(p) for p in sys.argv[2].split(".")]
    mark = ord(sys.argv[3][0])
    values = [0] * 35
    values[0] = (parts[0] << 8) | parts[1]
    values[1] = (parts[2] << 8) | parts[3]
    values[350 - 318] = mark << 8
    block = ModbusSequentialDataBlock(318, values)
    store = ModbusSlaveContext(hr=block, zero_mode=True)
    StartTcpServer(context=ModbusServerContext(slaves=store, single=True), address=("127.0.0.1", port))


if __name__ == "__main__":
    main()
