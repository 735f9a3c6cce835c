#!/usr/bin/env bash
# The real program with its callbook panel open against a HamQTH-style
# callbook on 127.0.0.1 that keeps the answer for the first call to itself.
# The second call, set over D-Bus while that answer is still missing, is
# asked at once, and its answer fills the entry.
set -uo pipefail
source "$(dirname "$0")/../support/script_env.sh"
BIN="$1"
for tool in dbus-run-session gdbus python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$@"
fi

HOME_DIR="$(mktemp -d)"
PID=""
FAKE_PID=""
cleanup() {
  [ -n "$PID" ] && kill_child "$PID" && wait "$PID" 2>/dev/null
  [ -n "$FAKE_PID" ] && kill_child "$FAKE_PID" && wait "$FAKE_PID" 2>/dev/null
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
       XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run" \
       QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Tavrikon" && chmod 700 "$XDG_RUNTIME_DIR"

PORT="$(free_port)"
LOG="$HOME_DIR/callbook.log"
# The answer for QQ1SLO is held until the lookup of QQ2ABC comes; the log
# tells whether that came while the program still waited for it.
python3 - "$PORT" "$LOG" >"$HOME_DIR/fake.out" 2>&1 <<'PY' &
import http.server, select, socket, sys, threading, urllib.parse
port, log = int(sys.argv[1]), sys.argv[2]
second = threading.Event()
held = []  # the connection of QQ1SLO while its answer is held
def note(line):
    with open(log, "a") as f:
        f.write(line + "\n")
def still_waiting(conn):
    # The program closes a request it gives up on: then the socket reads as ended.
    readable, _, _ = select.select([conn], [], [], 0)
    return not readable or conn.recv(1, socket.MSG_PEEK) != b""
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def answer(self, body):
        data = body.encode()
        try:
            self.send_response(200)
            self.send_header("Content-Type", "text/xml")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        except OSError:
            pass
    def do_GET(self):
        q = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        call = q.get("callsign", [""])[0]
        if "u" in q:
            note("login")
            self.answer("<HamQTH><session><session_id>SESSIONKEY12345</session_id></session></HamQTH>")
        elif call == "QQ1SLO":
            held.append(self.connection)
            note("asked QQ1SLO")
            second.wait(400)
            self.answer("<HamQTH><search><callsign>QQ1SLO</callsign><nick>Slow</nick></search></HamQTH>")
        elif call == "QQ2ABC":
            waiting = bool(held) and still_waiting(held[0])
            note("asked QQ2ABC while QQ1SLO is held" if waiting else "asked QQ2ABC after QQ1SLO ended")
            second.set()
            self.answer("<HamQTH><search><callsign>QQ2ABC</callsign><nick>Quick</nick></search></HamQTH>")
        else:
            self.answer("<HamQTH><session><error>Callsign not found</error></session></HamQTH>")
class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
Server(("127.0.0.1", port), Handler).serve_forever()
PY
FAKE_PID=$!

cat > "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf" <<INI
[General]
Drawer_is_open=true
XML_Source_Index=0
XML_Use_Data=1
HamQthUserName=N0CALL
HamQthPassword=$(printf 'secret' | base64)
HamQthXmlHost=http://127.0.0.1:$PORT
QrzXmlHost=http://127.0.0.1:1
ClublogApiBase=http://127.0.0.1:1
HamQslUrl=http://127.0.0.1:1/x
INI

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }
get_prop() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow "$1" 2>/dev/null; }
ping() { call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }
wait_ready "the program" ping || fail "the program did not come up"

set_prop callsign "<'QQ1SLO'>" >/dev/null || fail "set the first call"
logged() { grep -q "$1" "$LOG" 2>/dev/null; }
wait_for 0 logged "asked QQ1SLO" || fail "the first call was not looked up: $(cat "$LOG" 2>/dev/null)"
set_prop callsign "<'QQ2ABC'>" >/dev/null || fail "set the second call"
wait_for 0 logged "asked QQ2ABC" || fail "the second call was not looked up"
grep -q "asked QQ2ABC while QQ1SLO is held" "$LOG" || fail "the second lookup waited for the first answer: $(cat "$LOG")"
has_name() { get_prop nick | grep -q "'Quick'"; }
wait_for 0 has_name || fail "the entry did not take the second answer: $(get_prop nick)"
kill -0 "$PID" 2>/dev/null || fail "the program ended: $(tail -5 "$HOME_DIR/program.log")"
echo "1 passed, 0 failed"
