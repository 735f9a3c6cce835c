#!/usr/bin/env python3
"""Plays a WSJT-X instance towards the program on 127.0.0.1: a heartbeat, a
status with a dial frequency 1500 Hz below each station, and its CQ decoded
at 1500 Hz. Usage: wsjtx_decodes.py <port> <call@kHz>..."""
import socket
import struct
import sys
import time

MAGIC, SCHEMA = 0xADBCCBDA, 2
ID = "WSJT-X"


def utf8(text):
    data = text.encode()
    return struct.pack(">I", len(data)) + data


def head(kind):
    return struct.pack(">III", MAGIC, SCHEMA, kind) + utf8(ID)


def heartbeat():
    return head(0) + struct.pack(">I", 3) + utf8("2.6.1") + utf8("")


def status(dial_hz):
    return (head(1) + struct.pack(">Q", dial_hz) + utf8("FT8") + utf8("") + utf8("") + utf8("FT8")
            + struct.pack(">???II", False, False, True, 1500, 1500) + utf8("N0CALL") + utf8("FN42")
            + utf8("") + struct.pack(">?", False) + utf8("") + struct.pack(">?BII", False, 0, 10, 15)
            + utf8("Default") + utf8(""))


def decode(message, offset_hz):
    now = time.gmtime()
    ms = ((now.tm_hour * 60 + now.tm_min) * 60 + now.tm_sec) * 1000
    return (head(2) + struct.pack(">?Iid", True, ms, -5, 0.1) + struct.pack(">I", offset_hz) + utf8("~")
            + utf8(message) + struct.pack(">??", False, False))


def main():
    port = int(sys.argv[1])
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    target = ("127.0.0.1", port)
    sock.sendto(heartbeat(), target)
    time.sleep(0.3)
    for entry in sys.argv[2:]:
        call, khz = entry.split("@")
        sock.sendto(status(int(round(float(khz) * 1000)) - 1500), target)
        time.sleep(0.1)
        sock.sendto(decode("CQ %s JO62" % call, 1500), target)
        time.sleep(0.1)


if __name__ == "__main__":
    main()
