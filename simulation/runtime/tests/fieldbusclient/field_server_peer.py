"""A field server of the fieldbus client's tests over an AF_UNIX socket,
frames [unit][PDU] both ways.

    field_server_peer.py SOCKET_PATH

Prints the fixture descriptors the test's blocks answer ("fixture NAME
HEX", built here from the descriptor layout), "listening", then one line
per request, "<ms> <request>" with
<request> "unit:address:hex data" for writes (functions 6 and 16) and
"unit:r<read address> <count>:w<write address>:hex data" for function 23
(addresses in lower-case hex, ms since the start). A read of unit u answers
the words u * 0x100 + 1, u * 0x100 + 2, ... A description of an I/O card node
(0xA100, slot 0, card code 0x7E01..0x7E03) is checked against the card node
the client must build from the first card fixture and reported as "card ok"
or "card bad HEX". The line "silent" on stdin makes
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


def words(*values):
    return struct.pack(">%dH" % len(values), *values)


def text_item(code, text):
    data = text.encode()
    return words(code, len(data)) + data + (b"\0" if len(data) % 2 else b"")


# Word 0, word 1 the type code, words 2-4, then the item list.
FIXTURES = {
    "head": words(0, 0x1111, 1, 2, 3, 6, 8),
    "module": words(0, 0x2222, 4, 5, 6, 11, 12) + text_item(4, "abc"),
    # Two modules of card A; the first one registered makes the node.
    "card8013": words(0, 0x7E80, 0x0102, 0x0304, 0x0506, 9) + text_item(5, "DIGITAL 1"),
    "card8011": words(0, 0x7E81, 0x0A0B, 0x0C0D, 0x0E0F, 7),
}
CARD_NAMES = {0x7E01: "BASECARD", 0x7E02: "IOCARD A", 0x7E03: "IOCARD B"}


def card_node(code, first):
    """The card node's description: 2, the card code, bytes 4-9 of its first
    module's description, item 4 with the card's name."""
    return words(2, code) + first[4:10].ljust(6, b"\0") + text_item(4, CARD_NAMES[code])


def check_card(data):
    """data: the slot word and the description of an 0xA100 write."""
    if len(data) < 6 or data[:2] != b"\0\0":
        return
    code, = struct.unpack(">H", data[4:6])
    if code not in CARD_NAMES:
        return
    expected = card_node(code, FIXTURES["card8013"])
    say("card ok" if data[2:] == expected else "card bad " + data[2:].hex())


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
        if address == 0xA100:
            check_card(request[7:])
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
    for name, data in FIXTURES.items():
        say("fixture %s %s" % (name, data.hex()))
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
