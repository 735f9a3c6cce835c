# A radio's WebSocket end on 127.0.0.1 for the whole-program scripts.
#   websocket_radio.py refuse PORT LOG: answers the opening with an upgrade
#     that names both offered sub-protocols (no server may choose two) and
#     keeps the TCP connection open; says "closed by client" when the program
#     lets it go.
#   websocket_radio.py serve PORT LOG: python3-websockets as the server; logs
#     the opening's protocol header and the one chosen, and every message; at
#     the first poll sends a binary message that reads like a frequency, and
#     from the fourth poll on a text one.
# Each line of LOG is written whole; "ready" comes once the port listens.
import base64
import hashlib
import socket
import sys
import time

mode, port, log_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
log = open(log_path, "a", buffering=1)


def say(text):
    log.write(text + "\n")


def refuse():
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen()
    say("ready")
    conn, _ = server.accept()
    request = b""
    while b"\r\n\r\n" not in request:
        piece = conn.recv(4096)
        if not piece:
            say("closed before the request was whole")
            return
        request += piece
    for line in request.split(b"\r\n"):
        if line.lower().startswith(b"sec-websocket-protocol:"):
            say("protocols " + line.split(b":", 1)[1].strip().decode())
    key = next(l.split(b":", 1)[1].strip() for l in request.split(b"\r\n") if l.lower().startswith(b"sec-websocket-key:"))
    accept = base64.b64encode(hashlib.sha1(key + b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest())
    conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 b"Sec-WebSocket-Accept: " + accept + b"\r\nSec-WebSocket-Protocol: chat, superchat\r\n\r\n")
    say("replied")
    # Far longer than any wait of the script: only the program ends it.
    conn.settimeout(3600)
    try:
        while conn.recv(4096):
            pass
        say("closed by client")
    except OSError as e:
        say("ended: %s" % e)


def serve():
    import asyncio
    import websockets

    polls = 0

    async def radio(ws, path=None):
        nonlocal polls
        say("open protocols %s chosen %s" % (ws.request_headers.get("Sec-WebSocket-Protocol"), ws.subprotocol))
        async for message in ws:
            say("got %r" % message)
            if isinstance(message, str) and message.startswith("VFO:0,0;"):
                polls += 1
                if polls == 1:
                    await ws.send(b"VFO:0,0,3512345;")
                    say("sent binary")
                elif polls >= 4:
                    await ws.send("VFO:0,0,7012345;")
                    say("sent text")

    async def main():
        async with websockets.serve(radio, "127.0.0.1", port, subprotocols=["chat", "superchat"]):
            say("ready")
            await asyncio.Future()

    asyncio.run(main())


refuse() if mode == "refuse" else serve()
