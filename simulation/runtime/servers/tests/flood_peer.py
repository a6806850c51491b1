"""A Modbus master that pipelines one read request over and over and never
reads an answer: the hostile client of the servers' bounds.

    flood_peer.py tcp PORT|unix PATH  mbap|local  LIMIT

Prints "connected", then sends as fast as the socket takes. When the socket
has taken nothing for 0.5 s it prints "blocked BYTES"; after LIMIT bytes
without that, "unblocked BYTES". Then it holds the connection, still reading
nothing, until its standard input closes.
"""
import select
import socket
import sys


def main():
    family, target, framing, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    if family == "tcp":
        s = socket.create_connection(("127.0.0.1", int(target)))
    else:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(target)
    pdu = bytes.fromhex("03 0001 007d")  # read 125 registers from register 1
    head = bytes.fromhex("0001 0000 0006 01") if framing == "mbap" else b"\x01"
    chunk = (head + pdu) * 1000
    print("connected", flush=True)
    s.setblocking(False)
    sent = 0
    pending = b""
    while sent < limit:
        if not pending:
            pending = chunk
        try:
            n = s.send(pending)
        except BlockingIOError:
            n = 0
        if n:
            sent += n
            pending = pending[n:]
            continue
        _, writable, _ = select.select([], [s], [], 0.5)
        if not writable:
            print("blocked", sent, flush=True)
            break
    else:
        print("unblocked", sent, flush=True)
    sys.stdin.read()
    s.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
