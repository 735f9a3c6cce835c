#!/usr/bin/env python3
"""A loopback stand-in of the LoTW report query for the program's LoTW window.

Arguments: a folder. Listens on a free loopback port and writes it to
FOLDER/port. The query of every request is appended to FOLDER/queries; the
n-th one is answered with the status in FOLDER/report.n.status (200 when
absent) and the text of FOLDER/report.n.adi (empty when absent).
"""
import http.server
import os
import sys
import threading
import urllib.parse

folder = sys.argv[1]
lock = threading.Lock()
count = [0]


def read(name, default=b""):
    try:
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


class Site(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        with lock:
            count[0] += 1
            n = count[0]
            with open(os.path.join(folder, "queries"), "a") as f:
                f.write("%s?%s\n" % (url.path, url.query))
        status = int(read("report.%d.status" % n, b"200"))
        text = read("report.%d.adi" % n)
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(text)))
        self.end_headers()
        self.wfile.write(text)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
