#!/usr/bin/env python3
"""A scripted FTP server for one session on 127.0.0.1 and a free port: it
takes any login and stores nothing, but holds its answer to the end of an
upload back for --delay seconds after the data connection closes. With
--early-epsv it answers the EPSV that comes after a login 0.2 s after its
answer to PWD, before the command has come.

Prints the port on the first line of stdout, then "STOR done" once the data
connection of an upload has closed, and "QUIT" or "closed" at the end;
with --early-epsv "EPSV answered" once the early answer is out."""
import argparse
import socket
import time

parser = argparse.ArgumentParser()
parser.add_argument("--delay", type=float, default=0)
parser.add_argument("--early-epsv", action="store_true")
args = parser.parse_args()

listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(1)
print(listener.getsockname()[1], flush=True)
control, _ = listener.accept()
control.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
reader = control.makefile("rb")


def send(*lines):
    control.sendall(b"".join(line.encode() + b"\r\n" for line in lines))


def open_passive():
    passive = socket.socket()
    passive.bind(("127.0.0.1", 0))
    passive.listen(1)
    return passive, "229 Entering extended passive mode (|||%d|)" % passive.getsockname()[1]


def serve():
    passive = None
    send("220 ready")
    while True:
        line = reader.readline()
        if not line:
            return "closed"
        command = line.decode().strip().partition(" ")[0].upper()
        if command == "USER":
            send("331 password please")
        elif command == "PASS":
            send("230 logged in")
        elif command == "PWD":
            send('257 "/" is the current directory')
            if args.early_epsv and not passive:
                passive, answer = open_passive()
                time.sleep(0.2)
                send(answer)
                print("EPSV answered", flush=True)
        elif command in ("CWD", "TYPE"):
            send("200 ok")
        elif command == "EPSV":
            if not args.early_epsv:
                passive, answer = open_passive()
                send(answer)
        elif command == "STOR" and passive:
            send("150 send the data")
            data, _ = passive.accept()
            while data.recv(65536):
                pass
            data.close()
            passive.close()
            passive = None
            print("STOR done", flush=True)
            time.sleep(args.delay)
            send("226 stored")
        elif command == "QUIT":
            send("221 bye")
            return "QUIT"
        else:
            send("502 not here")


try:
    print(serve(), flush=True)
except OSError:
    print("closed", flush=True)
control.close()
