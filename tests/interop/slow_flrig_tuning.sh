#!/usr/bin/env bash
# The real program with radio 1 on flrig, where flrig answers each request
# only after 1.5 s (a slow radio behind it): the polls of every second do
# not pile up in front of a tuning, which reaches flrig after at most one
# round of the four polls, not after a backlog that grows while it runs.
set -uo pipefail
BIN="$1"
TEMPLATE="$2"  # the logbook template (resources/EmptyLog.sql)
for tool in dbus-run-session gdbus sqlite3 python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/xvfb.sh" -- \
    bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$@"
fi

source "$(dirname "$0")/../support/script_env.sh"
WORK="$(mktemp -d)"
PID=""
FLRIG=""
trap '[ -n "$PID" ] && kill_child "$PID"; [ -n "$FLRIG" ] && kill_child "$FLRIG"; wait 2>/dev/null; rm -rf "$WORK"' EXIT
fail() {
  echo "FAILED: $*"
  tail -5 "$WORK/out.txt" 2>/dev/null
  echo "--- flrig heard:"
  tail -20 "$WORK/flrig.log" 2>/dev/null
  exit 1
}

PORT="$(free_port)"
# flrig's XML-RPC, slowly: one line per request heard ("method parameter").
python3 - "$PORT" "$WORK/flrig.log" >"$WORK/flrig.out" 2>&1 <<'EOF' &
import http.server, re, sys, time
port, log = int(sys.argv[1]), open(sys.argv[2], "a", buffering=1)
state = {"rig.get_vfoA": "14074000", "rig.get_vfoB": "14074000", "rig.get_mode": "USB", "rig.get_split": 0}
class Flrig(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"])).decode()
        method = re.search(r"<methodName>(.*?)</methodName>", body).group(1)
        p = re.search(r"<param>\s*<value>\s*<(\w+)>(.*?)</\1>", body, re.S)
        log.write("%s %s\n" % (method, p.group(2) if p else ""))
        time.sleep(1.5)
        answer = state.get(method, 0)
        value = "<i4>%d</i4>" % answer if isinstance(answer, int) else answer
        if method == "rig.get_modes":
            value = "<array><data><value>USB</value><value>CW</value></data></array>"
        out = ('<?xml version="1.0"?>\n<methodResponse><params><param>\n\t<value>%s</value>\n'
               '</param></params></methodResponse>\n' % value).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(out)))
        self.end_headers()
        self.wfile.write(out)
print("ready", flush=True)
http.server.ThreadingHTTPServer(("127.0.0.1", port), Flrig).serve_forever()
EOF
FLRIG=$!
wait_ready "the fake flrig" grep -q '^ready' "$WORK/flrig.out" || fail "the fake flrig did not start"

home="$WORK/home"
mkdir -p "$home/Documents" "$home/run" "$home/.config/Tavrikon" && chmod 700 "$home/run"
LOG="$home/Documents/Flrig.tavl"
sqlite3 "$LOG" <"$TEMPLATE" || fail "the logbook"
printf '[General]\nTrxUseCat=true\nTrxName=flrig\nTrxManufacturer=flrig\nTrxTcpHost=127.0.0.1\nTrxTcpPort=%s\n' \
  "$PORT" >"$home/.config/Tavrikon/Tavrikon.conf"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb QT_FORCE_STDERR_LOGGING=1 \
  "$BIN" "$LOG" >"$WORK/out.txt" 2>&1 &
PID=$!
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
pinged() { call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }
wait_for 0 pinged || fail "no answer over D-Bus"
heard() { grep -c . "$WORK/flrig.log" 2>/dev/null; }
polled_for() { [ "$(heard)" -ge "$1" ]; }
# Ten seconds of polls at a peer that answers less than one a second.
wait_for 0 polled_for 2 || fail "the program does not poll flrig"
sleep 10

before="$(heard)"
call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow txFrequency "<21025.0>" >/dev/null ||
  fail "tuning over D-Bus"
tuned() { grep -q '^rig.set_vfoA 21025000' "$WORK/flrig.log"; }
wait_for 0 tuned || fail "the tuning never reached flrig"
at="$(grep -n '^rig.set_vfoA 21025000' "$WORK/flrig.log" | head -1 | cut -d: -f1)"
ahead=$((at - before - 1))
# The request under way when the tuning came, then at most one of each poll.
[ "$ahead" -le 5 ] || fail "$ahead requests went to flrig before the tuning"
echo "the tuning reached flrig after $ahead other requests"
