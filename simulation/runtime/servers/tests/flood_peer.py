"""A Modbus master that pipelines one read request over and over and never
reads an answer: the hostile client of the servers' bounds.

    flood_peer.py tcp PORT|unix PATH  mbap|local

Prints "connected", then sends for as long as the socket takes requests and
waits while it does not, until it is stopped.
"""
import socket
import sys


def main():
    family, target, framing = sys.argv[1], sys.argv[2], sys.argv[3]
    if family == "tcp":
        s = socket.create_connection(("127.0.0.1", int(target)))
    else:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(target)
    pdu = bytes.fromhex("03 0001 007d")  # read 125 registers from register 1
    head = bytes.fromhex("0001 0000 0006 01") if framing == "mbap" else b"\x01"
    chunk = (head + pdu) * 1000
    print("connected", flush=True)
    while True:
        s.sendall(chunk)


if __name__ == "__main__":
    sys.exit(main())
