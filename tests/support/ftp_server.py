#!/usr/bin/python3
# A local FTP server for the tests: ftp_server.py ROOT USER PASSWORD EVENTS [REFUSE_NAME REFUSE_COUNT]
# Serves ROOT to USER on 127.0.0.1 on a free port, prints the port on standard output and appends one
# line per connection ("connect") and per stored file ("stor <path below ROOT>") to the file EVENTS.
# The first REFUSE_COUNT uploads of a file named REFUSE_NAME are refused with 550.
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, events = sys.argv[1:5]
refuse_name = sys.argv[5] if len(sys.argv) > 6 else None
refused_left = [int(sys.argv[6]) if len(sys.argv) > 6 else 0]
logging.basicConfig(level=logging.CRITICAL)


def note(line):
    with open(events, "a") as f:
        f.write(line + "\n")


class Handler(FTPHandler):
    # A refused log-in is answered at once, not after the usual pause.
    auth_failed_timeout = 0

    def on_connect(self):
        note("connect")

    def ftp_STOR(self, file, mode="w"):
        if refuse_name and os.path.basename(file) == refuse_name and refused_left[0] > 0:
            refused_left[0] -= 1
            self.respond("550 Refused by the test.")
            return
        return FTPHandler.ftp_STOR(self, file, mode)

    def on_file_received(self, file):
        note("stor " + os.path.relpath(file, root))


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
