#!/usr/bin/env python3
"""A loopback stand-in of the Club Log interface for the program's Club Log
windows.

Arguments: a folder. Listens on a free loopback port and writes it to
FOLDER/port. Every request's first line is appended to FOLDER/requests and
its body written to FOLDER/body.N (N counts the requests from 1). The n-th
OQRS query (getadif.php) waits until FOLDER/oqrs.n.go exists when
FOLDER/oqrs.hold does, then answers with the status in FOLDER/oqrs.n.status
(200 when absent) and the text of FOLDER/oqrs.n.adi (empty when absent).
Every other request is answered 200 "OK".
"""
import http.server
import os
import sys
import threading
import time

folder = sys.argv[1]
lock = threading.Lock()
counts = {"all": 0, "oqrs": 0}


def path(name):
    return os.path.join(folder, name)


def read(name, default=b""):
    try:
        with open(path(name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


class Site(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        oqrs = self.path.endswith("/getadif.php")
        with lock:
            counts["all"] += 1
            n = counts["all"]
            if oqrs:
                counts["oqrs"] += 1
                k = counts["oqrs"]
            with open(path("body.%d" % n), "wb") as f:
                f.write(body)
            with open(path("requests"), "a") as f:
                f.write("POST %s\n" % self.path)
        status, text = 200, b"OK"
        if oqrs:
            if os.path.exists(path("oqrs.hold")):
                while not os.path.exists(path("oqrs.%d.go" % k)):
                    time.sleep(0.05)
            status = int(read("oqrs.%d.status" % k, b"200"))
            text = read("oqrs.%d.adi" % k)
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(text)))
        self.end_headers()
        self.wfile.write(text)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
with open(path("port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(path("port.tmp"), path("port"))
server.serve_forever()
