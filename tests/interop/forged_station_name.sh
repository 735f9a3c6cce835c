#!/usr/bin/env bash
# A computer on 127.0.0.2 beacons the name and log of the station Sync is
# paired with (on 127.0.0.1), ten times a second and before the real one:
# the real program never links to it, and links to the paired station once,
# one attempt at a time, whoever beaconed first.
set -uo pipefail
BIN="$1"
TEMPLATE="$2"
for tool in dbus-run-session gdbus sqlite3 python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$@"
fi
if ! python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.2", 0))' 2>/dev/null; then
  echo "skipped: 127.0.0.2 cannot be bound here"
  exit 0
fi

source "$(dirname "$0")/../support/script_env.sh"
ROOT="$(mktemp -d)"
PIDS=()
trap 'touch "$ROOT/stop"; kill_child "${PIDS[@]}"; for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null; done; rm -rf "$ROOT"' EXIT
fail() { echo "FAILED: $*"; [ -f "$ROOT/home/out.log" ] && tail -n 20 "$ROOT/home/out.log"; exit 1; }
PORT="$(free_port 127.0.0.1)"
[ -n "$PORT" ] || fail "no free port"

home="$ROOT/home"
mkdir -p "$home/.config/Tavrikon" "$home/Documents" "$home/run" && chmod 700 "$home/run"
# Sync for STATION2's log, paired with 127.0.0.1 when it was ticked.
cat > "$home/.config/Tavrikon/Tavrikon.conf" <<INI
[General]
LocalStationName=VICTIM
NetworkListenAddress=127.0.0.1
UdbN1mmInfoEnable=true
UdpN1mmInfoHost=127.0.0.1
UdpN1mmInfoPort=$PORT
UdbN1mmTavrikEnable=true
STATION2_Main.tavl=true
STATION2_Main.tavl_PairedAddress=127.0.0.1
INI
sqlite3 "$home/Documents/V.tavl" < "$TEMPLATE" || fail "logbook"

# Both peers: a beacon and a server each; the servers count the links made
# to them and answer the keep-alive.
python3 - "$PORT" "$ROOT" <<'PY' &
import os, socket, sys, time
port, root = int(sys.argv[1]), sys.argv[2]
def server(addr):
    s = socket.socket()
    s.bind((addr, 0))
    s.listen(50)
    s.setblocking(False)
    return s
servers = {"forger": server("127.0.0.2"), "honest": server("127.0.0.1")}
counts = {k: 0 for k in servers}
links = []
def beacon(tcp):
    return ('<?xml version="1.0" encoding="utf-8"?><AppInfo><Application>Tavrikon</Application>'
            '<AppVersion>9.9</AppVersion><StationName>STATION2</StationName><dbname>Main.tavl</dbname>'
            '<TcpPort>%d</TcpPort></AppInfo>' % tcp).encode()
senders = {}
for key, addr in (("forger", "127.0.0.2"), ("honest", "127.0.0.1")):
    u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    u.bind((addr, 0))
    senders[key] = u
n = 0
end = time.time() + 600
while time.time() < end and not os.path.exists(os.path.join(root, "stop")):
    senders["forger"].sendto(beacon(servers["forger"].getsockname()[1]), ("127.0.0.1", port))
    if n % 10 == 5:
        senders["honest"].sendto(beacon(servers["honest"].getsockname()[1]), ("127.0.0.1", port))
    n += 1
    for key, s in servers.items():
        try:
            while True:
                c, _ = s.accept()
                c.setblocking(False)
                counts[key] += 1
                links.append(c)
        except BlockingIOError:
            pass
    for c in links:
        try:
            if b"Ping" in c.recv(65536):
                c.send(b"Ping")
        except OSError:
            pass
    with open(os.path.join(root, "counts.tmp"), "w") as f:
        f.write("%d %d\n" % (counts["forger"], counts["honest"]))
    os.replace(os.path.join(root, "counts.tmp"), os.path.join(root, "counts"))
    time.sleep(0.1)
PY
PIDS+=($!)
wait_ready "peers" test -s "$ROOT/counts" || fail "the peers did not start"

env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
  XDG_DOCUMENTS_DIR="$home/Documents" XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=offscreen \
  "$BIN" "$home/Documents/V.tavl" >"$home/out.log" 2>&1 &
PIDS+=($!)
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

forger() { read -r f _ < "$ROOT/counts"; echo "$f"; }
honest() { read -r _ h < "$ROOT/counts"; echo "$h"; }
linked() { [ "$(honest)" -ge 1 ]; }
wait_for 0 linked || fail "no link to the paired station"
# Ten more seconds of the forger's beacons: still no link to it, and the
# paired station's link stays up (no burst of new attempts).
sleep 10
[ "$(forger)" = 0 ] || fail "the program linked to the forger $(forger) times"
[ "$(honest)" -le 3 ] || fail "the paired station was linked to $(honest) times"
echo "ok: the forger got no link, the paired station $(honest)"
echo "1 passed, 0 failed"
