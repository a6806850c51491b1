#!/usr/bin/env python3
"""An FTP server for the tests: pyftpdlib on 127.0.0.1 and a free port.

Prints the port on the first line of stdout, logs every command and session
to the log file and serves until it is terminated."""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--user", action="append", default=[], help="name:password")
parser.add_argument("--log", required=True)
parser.add_argument("--throttle", type=int, default=0, help="upload bytes per second")
args = parser.parse_args()

logging.basicConfig(filename=args.log, level=logging.DEBUG,
                    format="%(levelname)s %(message)s")

authorizer = DummyAuthorizer()
for entry in args.user:
    name, _, password = entry.partition(":")
    authorizer.add_user(name, password, args.root, perm="elradfmwMT")

handler = FTPHandler
handler.authorizer = authorizer
handler.permit_foreign_addresses = False
if args.throttle > 0:
    dtp = ThrottledDTPHandler
    dtp.read_limit = args.throttle
    handler.dtp_handler = dtp

server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
server.serve_forever(handle_exit=True)
