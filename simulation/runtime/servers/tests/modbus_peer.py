"""A pymodbus master for the server tests: reads, writes and provokes one
exception over TCP or RTU and prints one line per step.

    modbus_peer.py tcp PORT      modbus_peer.py rtu DEVICE
"""
import sys

from pymodbus.client import ModbusSerialClient, ModbusTcpClient


def main():
    mode, target = sys.argv[1], sys.argv[2]
    if mode == "tcp":
        client = ModbusTcpClient("127.0.0.1", port=int(target), timeout=3)
    else:
        # A pseudo-terminal refuses parity settings; the bytes are the same.
        client = ModbusSerialClient(port=target, baudrate=9600, parity="N", timeout=3)
    if not client.connect():
        print("no connection")
        return 1
    r = client.read_holding_registers(1, 5, slave=1)
    print("read", *r.registers)
    r = client.write_registers(100, [11, 22, 33], slave=1)
    print("write", r.address, r.count)
    if mode == "tcp":
        # (pymodbus 3.0's RTU client fails on this function's answer; the
        # libmodbus RTU client covers it.)
        r = client.readwrite_registers(read_address=100, read_count=3, write_address=200,
                                       write_registers=[7], slave=1)
        print("readwrite", *getattr(r, "registers", [repr(r)]))
    r = client.read_input_registers(0, 1, slave=1)
    print("exception", r.function_code, r.exception_code)
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
