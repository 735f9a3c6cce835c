#!/usr/bin/env bash
# A logbook in the documents folder, still in the rollback journal, that
# another program is reading (an open read transaction) when the program
# starts with it on the command line: the opening cannot turn the file to
# WAL while that reader stays, yet the window takes the logbook's own
# locator (the heading to a station set over D-Bus) before the opening is
# done; the last QSO's mode, read from the logbook's rows, comes only once
# the reader let go and the opening ended.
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
HOLDER=""
trap '[ -n "$HOLDER" ] && kill_child "$HOLDER"; [ -n "$PID" ] && kill_child "$PID"; wait 2>/dev/null; rm -rf "$WORK"' EXIT
fail() {
  echo "FAILED: $*"
  tail -5 "$WORK/out.txt" 2>/dev/null
  exit 1
}

call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
get_prop() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow "$1" 2>/dev/null |
  sed -E -e "s/^\(<'?//" -e "s/'?>,\)$//"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }
pinged() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow callsign >/dev/null 2>&1; }
station_heading() {
  local h
  h="$(get_prop headingToStation)"
  [ -n "$h" ] && [ "$h" -ge 0 ] 2>/dev/null
}
mode_filled() { [ -n "$(get_prop mode)" ]; }
holding() { grep -q '^held$' "$WORK/holder.txt" 2>/dev/null; }
let_go() { grep -q '^free$' "$WORK/holder.txt" 2>/dev/null; }

home="$WORK/home"
mkdir -p "$home/Documents" "$home/run" && chmod 700 "$home/run"
log="$home/Documents/Read.tavl"
sqlite3 "$log" <"$TEMPLATE" >/dev/null || fail "the logbook template"
sqlite3 "$log" "INSERT INTO logbook (id, date, time, callsign, band, qrg, mode, rsttx, rstrx, dxcc, cq, itu, cnt,
    locator, datetime, dxccadif, name, qth)
  VALUES (1, '2024-05-02', '1300', 'DL1ABC', '40m', 7025, 'RTTY', '599', '599', 'DL', 14, 28, 'EU', 'JO62QM',
    '2024-05-02 13:00:00', 230, 'Hans', 'Berlin');
  INSERT INTO prefs (entry, value) VALUES ('mycall', 'DL1TVK'), ('mylocator', 'JO30AA');" >/dev/null ||
  fail "the logbook's rows"
[ "$(sqlite3 "$log" 'pragma journal_mode')" = delete ] || fail "the logbook is not in the rollback journal"

# The reader keeps its transaction (a shared lock) until told to let go.
python3 - "$log" "$WORK/let-go" >"$WORK/holder.txt" 2>&1 <<'EOF' &
import os, sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN")
db.execute("SELECT count(*) FROM prefs").fetchall()
print("held", flush=True)
while not os.path.exists(sys.argv[2]):
    time.sleep(0.05)
db.execute("ROLLBACK")
db.close()
print("free", flush=True)
EOF
HOLDER=$!
wait_for 0 holding || fail "the reader did not start"

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb \
  "$BIN" "$log" >"$WORK/out.txt" 2>&1 &
PID=$!
STARTED=$SECONDS
wait_for 0 pinged || fail "no answer over D-Bus"
set_prop locator "<'PM95TQ'>" >/dev/null && set_prop callsign "<'JA1XYZ'>" >/dev/null || fail "call and locator not set"
wait_for 0 station_heading || fail "no heading to the station: the logbook's own locator never came"
# The own locator came while the reader still kept the file from WAL,
# before the opening ended: the last QSO's mode is not there yet.
holding && ! let_go || fail "the reader went before the heading came"
if mode_filled; then
  # The opening waits 5 s for the reader, then ends without WAL: on a machine
  # that slow the order cannot be told.
  [ $((SECONDS - STARTED)) -lt 5 ] ||
    { echo "skipped: the heading came $((SECONDS - STARTED)) s after the start, when the opening's 5 s wait for the reader may have run out"; exit 0; }
  fail "the own locator came only with the last QSO's mode, once the opening was done"
fi

touch "$WORK/let-go"
wait_for 0 let_go || fail "the reader did not let go"
wait_for 0 mode_filled || fail "the last QSO's mode never came"
[ "$(get_prop mode)" = RTTY ] || fail "the last QSO's mode is \"$(get_prop mode)\", not RTTY"
echo "1 passed, 0 failed"
