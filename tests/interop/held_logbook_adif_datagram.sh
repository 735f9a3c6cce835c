#!/usr/bin/env bash
# The real program storing the ADIF datagrams of another program at once,
# while a third program holds the logbook (an exclusive transaction): the QSO
# that came then cannot be stored, and the same QSO sent again once the
# logbook is free is stored, once, not dropped as a repeat of the one turned
# down.
set -uo pipefail
BIN="$1"
TEMPLATE="$2"  # the logbook template (resources/EmptyLog.sql)
HOLD="${TVK_LOCK_HOLD_SECONDS:-20}"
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
HOLDER=""
trap '[ -n "$HOLDER" ] && kill_child "$HOLDER"; [ -n "$PID" ] && kill_child "$PID"; wait 2>/dev/null; rm -rf "$WORK"' EXIT
fail() {
  echo "FAILED: $*"
  tail -5 "$WORK/out.txt" 2>/dev/null
  exit 1
}

home="$WORK/home"
mkdir -p "$home/Documents" "$home/run" "$home/.config/Tavrikon" && chmod 700 "$home/run"
LOG="$home/Documents/Held.tavl"
sqlite3 "$LOG" <"$TEMPLATE" || fail "the logbook"
sqlite3 "$LOG" "INSERT INTO prefs (entry, value) VALUES ('mycall', 'DL1TVK');" || fail "the logbook's call"
PORT="$(free_port)"
printf '[General]\nUdpSaveQsFromFlexIdx=1\nUdpSaveFromFlexPort=%s\n' "$PORT" >"$home/.config/Tavrikon/Tavrikon.conf"

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb QT_FORCE_STDERR_LOGGING=1 \
  "$BIN" "$LOG" >"$WORK/out.txt" 2>&1 &
PID=$!
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
pinged() { call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }
wait_for 0 pinged || fail "no answer over D-Bus"
listening() { python3 - "$PORT" <<'EOF'
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(0)  # taken: the program listens
sys.exit(1)
EOF
}
wait_for 0 listening || fail "the program does not listen for ADIF on port $PORT"

send() { python3 -c 'import socket, sys; socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(sys.argv[1].encode(), ("127.0.0.1", int(sys.argv[2])))' "$1" "$PORT"; }
count() { sqlite3 -cmd ".timeout 5000" "$LOG" "SELECT count(*) FROM logbook WHERE callsign = '$1'" 2>/dev/null; }
stored() { [ "$(count "$1")" = 1 ]; }
QSO='<call:5>G4AAA <qso_date:8>20240501 <time_on:4>1200 <band:3>20m <mode:2>CW <freq:6>14.025 <eor>'
MARK='<call:5>G4BBB <qso_date:8>20240501 <time_on:4>1201 <band:3>20m <mode:2>CW <freq:6>14.025 <eor>'

python3 - "$LOG" "$HOLD" >"$WORK/holder.txt" 2>&1 <<'EOF' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=60)
db.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
time.sleep(float(sys.argv[2]))
db.execute("ROLLBACK")
print("free", flush=True)
EOF
HOLDER=$!
wait_for 0 grep -q '^held' "$WORK/holder.txt" || fail "the other program could not take the logbook"
send "$QSO" || fail "sending while held"
wait_for 0 grep -q '^free' "$WORK/holder.txt" || fail "the other program did not let go"
wait "$HOLDER" 2>/dev/null
HOLDER=""

# Sent again by its program, then another QSO: once that one is in, the
# first has had its turn.
send "$QSO" || fail "sending again"
send "$MARK" || fail "sending the next QSO"
wait_for 0 stored G4BBB || fail "the next QSO was not stored"
[ "$(count G4AAA)" = 1 ] || fail "the QSO sent again after the logbook was held is in the logbook $(count G4AAA) times, not once"
echo "the QSO sent again once the logbook was free is stored once"
