#!/usr/bin/python3
"""Plays the simulated device's display server for the display's tests.

Listens on an AF_UNIX path (mode 0600) and answers the display's frames
[unit][PDU] (or MBAP frames with --tcp PORT on 127.0.0.1) from a register
model and a script. Each frame is checked byte for byte against the layout
the display must send; a bad frame is logged and answered with exception 3.

Commands come on standard input, one JSON object a line; each is answered on
standard output by one JSON line ({"ok": ...}). Once listening it prints
{"ready": path-or-port}.

  {"op": "set", "address": A, "words": [w, ...]}     register model
  {"op": "reply", "write": A, "opcode": C, "data": "hex"}
        function 23 at A whose first written word is C answers these bytes
        (cut or padded with zeros to the registers asked for); "data": null
        answers exception 2
  {"op": "rule", "match": "hex", "answer": "hex"|null, "exception": E,
        "mode": "whole"|"split"|"silence"|"late", "delay": ms, "count": n}
        the next n frames whose PDU starts with match get this answer
        instead of the model's (answer null: the model's); split writes the
        frame in two pieces 5 ms apart, silence answers nothing, late answers
        after delay ms; with --tcp "id" sets the transaction id answered;
        "first": true puts the rule before the others, so that it wins
  {"op": "trend", "instance": I, "counter": N, "second": S}
        block requests 101 and 102 at 402 for instance I: the counter and S;
        sample s of channel k is the float s + 1000 k
  {"op": "log"}      -> {"ok": ["hex", ...]} every frame since the last clear
        (from the unit byte; with --tcp from the MBAP header)
  {"op": "writes"}   -> {"ok": [[address, "hex data"], ...]} function 16 and 23 writes
  {"op": "errors"}   -> {"ok": ["text", ...]}
  {"op": "clear"}    forgets the logs (not the model or the rules)
  {"op": "words", "address": A, "count": n} -> {"ok": [w, ...]}
  {"op": "quit"}
"""

import argparse
import asyncio
import json
import os
import struct
import sys


class Model:
    def __init__(self):
        self.registers = {}
        self.replies = {}
        self.rules = []
        self.log = []
        self.writes = []
        self.errors = []
        # instance -> (sample counter, second value) of a trend block
        self.trends = {}

    def read(self, address, count):
        return b"".join(struct.pack(">H", self.registers.get(address + i, 0) & 0xFFFF) for i in range(count))

    def write(self, address, data):
        self.writes.append([address, data.hex()])
        for i in range(len(data) // 2):
            self.registers[address + i] = struct.unpack_from(">H", data, 2 * i)[0]

    def take_rule(self, pdu):
        for rule in self.rules:
            if pdu.startswith(bytes.fromhex(rule.get("match", ""))) and rule.get("count", 1) > 0:
                rule["count"] = rule.get("count", 1) - 1
                if rule["count"] <= 0:
                    self.rules.remove(rule)
                return rule
        return None


def frame_length(buf):
    """Length of the request [unit][PDU] at the start of buf, None while
    unknown, -1 when it cannot be cut."""
    if len(buf) < 2:
        return None
    fc = buf[1]
    if fc in (3, 6):
        return 6
    if fc == 16:
        return None if len(buf) < 7 else 7 + buf[6]
    if fc == 23:
        return None if len(buf) < 11 else 11 + buf[10]
    return -1


def check(pdu, errors):
    """The frame's layout; an error text or None."""
    unit, fc = pdu[0], pdu[1]
    if unit != 1:
        return "unit %d" % unit
    if fc == 3:
        _, count = struct.unpack_from(">HH", pdu, 2)
        if not 1 <= count <= 125:
            return "read count %d" % count
    elif fc == 16:
        _, count, nbytes = struct.unpack_from(">HHB", pdu, 2)
        if not 1 <= count <= 123 or nbytes != 2 * count or len(pdu) != 7 + nbytes:
            return "write count %d bytes %d" % (count, nbytes)
    elif fc == 23:
        _, rcount, _, wcount, nbytes = struct.unpack_from(">HHHHB", pdu, 2)
        if not 1 <= rcount <= 125 or not 1 <= wcount <= 121 or nbytes != 2 * wcount or len(pdu) != 11 + nbytes:
            return "read/write counts %d %d bytes %d" % (rcount, wcount, nbytes)
    elif fc != 6:
        return "function %d" % fc
    return None


def model_answer(model, pdu):
    unit, fc = pdu[0], pdu[1]
    if fc == 3:
        address, count = struct.unpack_from(">HH", pdu, 2)
        data = model.read(address, count)
        return bytes([unit, fc, len(data) & 0xFF]) + data
    if fc == 6:
        address, value = struct.unpack_from(">HH", pdu, 2)
        model.write(address, struct.pack(">H", value))
        return pdu[:6]
    if fc == 16:
        address = struct.unpack_from(">H", pdu, 2)[0]
        model.write(address, pdu[7:])
        return pdu[:6]
    if fc == 23:
        raddress, rcount, waddress, _, _ = struct.unpack_from(">HHHHB", pdu, 2)
        data = pdu[11:]
        model.writes.append([waddress, data.hex()])
        opcode = struct.unpack_from(">H", data, 0)[0] if len(data) >= 2 else -1
        key = "%d:%d" % (waddress, opcode)
        if waddress == 402 and opcode in (101, 102) and len(data) >= 4:
            instance = struct.unpack_from(">H", data, 2)[0]
            if instance in model.trends:
                counter, second = model.trends[instance]
                if opcode == 101:
                    data = struct.pack(">ii", counter, second)
                elif len(data) >= 10:
                    first, m = struct.unpack_from(">iH", data, 4)
                    # sample s, channel k: s + 1000 k
                    data = b"".join(struct.pack(">5f", *[s + 1000.0 * k for k in range(5)])
                                    for s in range(first, first + m))
                data = data[: 2 * rcount].ljust(2 * rcount, b"\0")
                return bytes([unit, fc, len(data) & 0xFF]) + data
        if key in model.replies:
            reply = model.replies[key]
            if reply is None:
                return bytes([unit, fc | 0x80, 2])
            data = bytes.fromhex(reply)[: 2 * rcount].ljust(2 * rcount, b"\0")
        elif raddress == waddress and raddress in (401, 402):
            data = bytes(2 * rcount)
        else:
            model.write(waddress, data)
            data = model.read(raddress, rcount)
        return bytes([unit, fc, len(data) & 0xFF]) + data
    return bytes([unit, fc | 0x80, 1])


class Connection:
    def __init__(self, model, reader, writer, tcp):
        self.model, self.reader, self.writer, self.tcp = model, reader, writer, tcp

    async def send(self, frame, rule):
        mode = rule.get("mode", "whole") if rule else "whole"
        if mode == "silence":
            return
        if mode == "late":
            await asyncio.sleep(rule.get("delay", 100) / 1000.0)
        if mode == "split" and len(frame) > 1:
            half = len(frame) // 2
            self.writer.write(frame[:half])
            await self.writer.drain()
            await asyncio.sleep(0.005)
            frame = frame[half:]
        self.writer.write(frame)
        await self.writer.drain()

    async def run(self):
        buf = b""
        try:
            while True:
                chunk = await self.reader.read(4096)
                if not chunk:
                    return
                buf += chunk
                while True:
                    header = b""
                    if self.tcp:
                        if len(buf) < 6:
                            break
                        tid, proto, length = struct.unpack_from(">HHH", buf, 0)
                        if len(buf) < 6 + length:
                            break
                        header, pdu, buf = buf[:6], buf[6:6 + length], buf[6 + length:]
                        if proto != 0:
                            self.model.errors.append("protocol %d" % proto)
                    else:
                        n = frame_length(buf)
                        if n is None:
                            break
                        if n < 0:
                            n = len(buf)
                        if len(buf) < n:
                            break
                        pdu, buf = buf[:n], buf[n:]
                    await self.answer(header, pdu)
        except (ConnectionError, asyncio.CancelledError):
            return
        finally:
            self.writer.close()

    async def answer(self, header, pdu):
        model = self.model
        model.log.append((header + pdu).hex())
        error = check(pdu, model.errors) if len(pdu) >= 2 else "short frame"
        rule = model.take_rule(pdu)
        if error:
            model.errors.append(error + ": " + pdu.hex())
            reply = bytes([pdu[0] if pdu else 0, (pdu[1] if len(pdu) > 1 else 0) | 0x80, 3])
        elif rule and rule.get("exception") is not None:
            reply = bytes([pdu[0], pdu[1] | 0x80, rule["exception"]])
        elif rule and rule.get("answer") is not None:
            model_answer(model, pdu)
            reply = bytes.fromhex(rule["answer"])
        else:
            reply = model_answer(model, pdu)
        if self.tcp:
            tid = struct.unpack_from(">H", header, 0)[0]
            if rule and "id" in rule:
                tid = rule["id"]
            reply = struct.pack(">HHH", tid, 0, len(reply)) + reply
        await self.send(reply, rule)


def command(model, line):
    request = json.loads(line)
    op = request.get("op")
    if op == "set":
        for i, word in enumerate(request["words"]):
            model.registers[request["address"] + i] = word & 0xFFFF
        return True
    if op == "reply":
        model.replies["%d:%d" % (request["write"], request["opcode"])] = request.get("data")
        return True
    if op == "trend":
        model.trends[request["instance"]] = (request["counter"], request.get("second", 0))
        return True
    if op == "rule":
        if request.get("first"):
            model.rules.insert(0, request)
        else:
            model.rules.append(request)
        return True
    if op == "log":
        return model.log
    if op == "writes":
        return model.writes
    if op == "errors":
        return model.errors
    if op == "words":
        return [model.registers.get(request["address"] + i, 0) for i in range(request["count"])]
    if op == "clear":
        model.log, model.writes, model.errors = [], [], []
        return True
    if op == "quit":
        return None
    raise ValueError("unknown op %r" % op)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--path")
    parser.add_argument("--tcp", type=int, help="listen on 127.0.0.1:PORT (0: a free one) with MBAP frames")
    args = parser.parse_args()
    model = Model()
    loop = asyncio.get_running_loop()

    async def serve(reader, writer):
        await Connection(model, reader, writer, args.tcp is not None).run()

    if args.tcp is not None:
        server = await asyncio.start_server(serve, "127.0.0.1", args.tcp)
        where = server.sockets[0].getsockname()[1]
    else:
        if os.path.exists(args.path):
            os.unlink(args.path)
        old = os.umask(0o177)
        try:
            server = await asyncio.start_unix_server(serve, args.path)
        finally:
            os.umask(old)
        where = args.path

    done = loop.create_future()

    pending = bytearray()

    def run_line(line):
        if not line.strip():
            return
        try:
            result = command(model, line)
        except Exception as error:  # a wrong command is the test's fault: say so
            print(json.dumps({"error": str(error)}), flush=True)
            return
        if result is None:
            print(json.dumps({"ok": True}), flush=True)
            if not done.done():
                done.set_result(None)
            return
        print(json.dumps({"ok": result}), flush=True)

    def on_input():
        chunk = os.read(sys.stdin.fileno(), 65536)
        if not chunk:
            loop.remove_reader(sys.stdin.fileno())
            if not done.done():
                done.set_result(None)
            return
        pending.extend(chunk)
        while b"\n" in pending:
            end = pending.index(b"\n")
            line = bytes(pending[:end]).decode()
            del pending[:end + 1]
            run_line(line)

    loop.add_reader(sys.stdin.fileno(), on_input)
    print(json.dumps({"ready": where}), flush=True)
    await done
    server.close()
    if args.tcp is None and os.path.exists(args.path):
        os.unlink(args.path)


if __name__ == "__main__":
    asyncio.run(main())
