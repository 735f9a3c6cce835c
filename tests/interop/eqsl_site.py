#!/usr/bin/env python3
"""A loopback stand-in of the eQSL site for the program's eQSL windows.

Arguments: a folder. Listens on a free loopback port and writes it to
FOLDER/port. Every request's first line is appended to FOLDER/requests, an
upload's body goes to FOLDER/upload.body. The inbox answer is the file
FOLDER/inbox.adi (a page naming it when it is there, "You have no log
entries" when it is not).
"""
import http.server
import os
import sys

folder = sys.argv[1]


def note(line):
    with open(os.path.join(folder, "requests"), "a") as f:
        f.write(line + "\n")


class Site(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, body, kind="text/html"):
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        note("GET " + self.path)
        inbox = os.path.join(folder, "inbox.adi")
        if self.path.startswith("/qslcard/DownloadInBox.cfm"):
            if not os.path.exists(inbox):
                return self.reply("<html>You have no log entries</html>")
            return self.reply('<html>Your ADIF log file has been built. '
                              '<a href="downloadedfiles/inbox.adi">.ADI file</a></html>')
        if self.path == "/qslcard/downloadedfiles/inbox.adi" and os.path.exists(inbox):
            with open(inbox) as f:
                return self.reply(f.read(), "text/plain")
        self.send_response(404)
        self.end_headers()

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        note("POST " + self.path)
        with open(os.path.join(folder, "upload.body"), "wb") as f:
            f.write(body)
        self.reply("<html><body>Result: records added</body></html>")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
