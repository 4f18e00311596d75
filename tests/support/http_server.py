#!/usr/bin/python3
# A local web server for the tests: http_server.py ROOT
# Serves the files of ROOT on 127.0.0.1 on a free port and prints the port on standard output. Besides the
# files: /stall answers its headers and then sends nothing, /endless sends without end, /to-ftp and
# /to-file redirect to an ftp: and a file: address, /to/NAME redirects to the file NAME.
import http.server
import os
import sys
import time
from functools import partial

root = sys.argv[1]


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"1.2")
            self.wfile.flush()
            time.sleep(60)
            return
        if self.path == "/endless":
            self.send_response(200)
            self.end_headers()
            chunk = b"x" * 8192
            try:
                while True:
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                return
        redirects = {"/to-ftp": "ftp://127.0.0.1/ip.txt", "/to-file": "file:///etc/hostname"}
        if self.path in redirects or self.path.startswith("/to/"):
            self.send_response(302)
            self.send_header("Location", redirects.get(self.path, "/" + self.path[4:]))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        return super().do_GET()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), partial(Handler, directory=root))
print(server.server_address[1], flush=True)
server.serve_forever()
