#!/usr/bin/env python3
"""Holds a TCP port on 127.0.0.1: binds the port given (0: any free one),
listens, prints "port <n>" and keeps it until its standard input closes."""
import socket
import sys

held = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
held.bind(("127.0.0.1", int(sys.argv[1]) if len(sys.argv) > 1 else 0))
held.listen(1)
print("port", held.getsockname()[1], flush=True)
sys.stdin.read()
held.close()
