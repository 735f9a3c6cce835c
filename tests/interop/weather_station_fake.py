#!/usr/bin/env python3
"""A weather station and a radio's data port for the whole-program scripts.

The station answers the weather service's station-data request on 127.0.0.1
with the next reading of a list (the last one again once the list is used
up). The data port is a pseudo-terminal: its name is linked at --port, and
every byte the program writes there is appended to --out as it comes.

  weather_station_fake.py --port LINK --out FILE --readings JSON [--requests FILE]

JSON is a list of readings, each a dict of the station's module values
(Pressure, Temperature, Humidity, WindStrength, GustStrength, WindAngle,
Rain, sum_rain_24); a value left out is one the station does not report.
Prints "ready <http port>" once both serve; every request answered adds a
line to --requests.
"""
import argparse
import http.server
import json
import os
import pty
import sys
import threading


def station_body(reading):
    main = {k: reading[k] for k in ("Pressure",) if k in reading}
    main["time_utc"] = 1798675200
    modules = []
    outdoor = {k: reading[k] for k in ("Temperature", "Humidity") if k in reading}
    modules.append({"type": "NAModule1", "dashboard_data": outdoor})
    wind = {k: reading[k] for k in ("WindStrength", "GustStrength", "WindAngle") if k in reading}
    modules.append({"type": "NAModule2", "dashboard_data": wind})
    rain = {k: reading[k] for k in ("Rain", "sum_rain_24") if k in reading}
    modules.append({"type": "NAModule3", "dashboard_data": rain})
    return {"body": {"devices": [{"dashboard_data": main, "place": {"location": [13.4, 52.5]},
                                  "modules": modules}]}, "status": "ok"}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--readings", required=True)
    p.add_argument("--requests")
    a = p.parse_args()
    readings = json.loads(a.readings)
    served = [0]
    lock = threading.Lock()

    class Station(http.server.BaseHTTPRequestHandler):
        def answer(self):
            if not self.path.startswith("/api/getstationsdata"):
                self.send_error(404)
                return
            with lock:
                reading = readings[min(served[0], len(readings) - 1)]
                served[0] += 1
                n = served[0]
            body = json.dumps(station_body(reading)).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            if a.requests:
                with open(a.requests, "a") as f:
                    f.write("%d\n" % n)

        do_GET = answer
        do_POST = answer

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Station)
    threading.Thread(target=server.serve_forever, daemon=True).start()

    # The slave stays open here too, so the program closing it between
    # readings does not hang the line up.
    master, slave = pty.openpty()
    if os.path.lexists(a.port):
        os.unlink(a.port)
    os.symlink(os.ttyname(slave), a.port)
    out = open(a.out, "ab", buffering=0)
    print("ready %d" % server.server_address[1], flush=True)
    while True:
        try:
            data = os.read(master, 4096)
        except OSError:
            break
        if not data:
            break
        out.write(data)


if __name__ == "__main__":
    sys.exit(main())
