"""A field server of the fieldbus client's tests over an AF_UNIX socket,
frames [unit][PDU] both ways.

    field_server_peer.py SOCKET_PATH

Prints "listening", then one line per request, "<ms> <request>" with
<request> "unit:address:hex data" for writes (functions 6 and 16) and
"unit:r<read address> <count>:w<write address>:hex data" for function 23
(addresses in lower-case hex, ms since the start). A read of unit u answers
the words u * 0x100 + 1, u * 0x100 + 2, ... The line "silent" on stdin makes
it record the exchanges (function 23) without answering them; the end of
stdin ends it.
"""
import os
import select
import socket
import struct
import sys
import time

START = time.monotonic()


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def frame_length(buf):
    """Bytes of the request at the start of buf, or 0 while it is not whole."""
    if len(buf) < 2:
        return 0
    function = buf[1]
    if function == 6:
        need = 6
    elif function == 16:
        need = 7 if len(buf) < 7 else 7 + buf[6]
    elif function == 23:
        need = 11 if len(buf) < 11 else 11 + buf[10]
    else:
        raise ValueError("function %d" % function)
    return need if len(buf) >= need else 0


def answer(request, silent):
    unit, function = request[0], request[1]
    stamp = "%d " % int((time.monotonic() - START) * 1000)
    if function == 6:
        address, = struct.unpack(">H", request[2:4])
        say(stamp + "%d:%x:%s" % (unit, address, request[4:6].hex()))
        return request
    if function == 16:
        address, count = struct.unpack(">HH", request[2:6])
        say(stamp + "%d:%x:%s" % (unit, address, request[7:].hex()))
        return request[:6]
    read_address, read_count, write_address, _ = struct.unpack(">HHHH", request[2:10])
    say(stamp + "%d:r%x %d:w%x:%s" % (unit, read_address, read_count, write_address, request[11:].hex()))
    if silent:
        return None
    words = [(unit * 0x100 + i + 1) & 0xFFFF for i in range(read_count)]
    return bytes([unit, 23, 2 * read_count]) + struct.pack(">%dH" % read_count, *words)


def main():
    path = sys.argv[1]
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(1)
    say("listening")
    silent = False
    peers = []
    buffers = {}
    stdin = sys.stdin.fileno()
    try:
        while True:
            ready, _, _ = select.select([server, stdin] + peers, [], [])
            if stdin in ready:
                line = os.read(stdin, 256)
                if not line:
                    return 0
                if b"silent" in line and not silent:
                    silent = True
                    say("silent")
            if server in ready:
                peer, _ = server.accept()
                peers.append(peer)
                buffers[peer] = b""
            for peer in [p for p in peers if p in ready]:
                data = peer.recv(65536)
                if not data:
                    peers.remove(peer)
                    peer.close()
                    continue
                buffers[peer] += data
                while True:
                    length = frame_length(buffers[peer])
                    if not length:
                        break
                    request, buffers[peer] = buffers[peer][:length], buffers[peer][length:]
                    reply = answer(request, silent)
                    if reply is not None:
                        peer.sendall(reply)
    finally:
        server.close()
        if os.path.exists(path):
            os.unlink(path)


if __name__ == "__main__":
    sys.exit(main())
