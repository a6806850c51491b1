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
parser.add_argument("--download-throttle", type=int, default=0, help="download bytes per second")
parser.add_argument("--stall-after", type=int, default=-1,
                    help="a download stops sending after so many bytes and holds the connection")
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


class TestDTPHandler(ThrottledDTPHandler):
    stall_after = -1

    def __init__(self, sock, cmd_channel):
        super().__init__(sock, cmd_channel)
        self._sent_total = 0

    def send(self, data):
        if self.stall_after >= 0:
            left = self.stall_after - self._sent_total
            if left <= 0:
                # Out of the loop: the connection stays open, silent.
                self._cancel_throttler()
                self.del_channel()
                return 0
            data = data[:left]
        sent = super().send(data)
        self._sent_total += sent
        return sent


if args.throttle > 0 or args.download_throttle > 0 or args.stall_after >= 0:
    dtp = TestDTPHandler
    dtp.read_limit = max(args.throttle, 0)
    dtp.write_limit = max(args.download_throttle, 0)
    dtp.stall_after = args.stall_after
    handler.dtp_handler = dtp

server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
server.serve_forever(handle_exit=True)
