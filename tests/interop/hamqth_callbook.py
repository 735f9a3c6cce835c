#!/usr/bin/env python3
"""A HamQTH-style callbook on 127.0.0.1 for the scripts that drive the real
program: each call asked is printed on a line of its own; the login gets a
session; a search gets the <search> the Python expression given makes of
the call asked, or "Callsign not found" where it makes None.
Arguments: port, the expression."""
import http.server
import sys
import urllib.parse

PORT, ANSWER = int(sys.argv[1]), sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        q = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        call = q.get("callsign", [""])[0]
        print(call, flush=True)
        if "u" in q:
            body = "<HamQTH><session><session_id>SESSIONKEY12345</session_id></session></HamQTH>"
        else:
            found = eval(ANSWER, {"call": call})
            if found is None:
                body = "<HamQTH><session><error>Callsign not found</error></session></HamQTH>"
            else:
                body = "<HamQTH><search>%s</search></HamQTH>" % found
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler).serve_forever()
