#!/usr/bin/env bash
# The real program starting on a logbook of an older version while another
# program reads that file for some seconds: the upgrade waits for the reader
# instead of giving the logbook up, and once the reader is done the QSO
# logged over D-Bus is stored in the upgraded file.
set -uo pipefail
BIN="$1"
TEMPLATE="$2"  # the logbook template (resources/EmptyLog.sql)
HOLD="${TVK_READ_HOLD_SECONDS:-8}"
for tool in dbus-run-session gdbus sqlite3 python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$@"
fi

source "$(dirname "$0")/../support/script_env.sh"
WORK="$(mktemp -d)"
PID=""
READER=""
trap '[ -n "$READER" ] && kill_child "$READER"; [ -n "$PID" ] && kill_child "$PID"; wait 2>/dev/null; rm -rf "$WORK"' EXIT
fail() {
  echo "FAILED: $*"
  tail -5 "$WORK/out.txt" 2>/dev/null
  exit 1
}
home="$WORK/home"
mkdir -p "$home/Documents" "$home/run" && chmod 700 "$home/run"
LOG="$home/Documents/Old.tavl"
sqlite3 "$LOG" <"$TEMPLATE" || fail "the logbook"
# Version 1: without the user fields and the credit columns.
sqlite3 "$LOG" "ALTER TABLE logbook DROP COLUMN iotacredits; ALTER TABLE logbook DROP COLUMN credits;
  ALTER TABLE logbook DROP COLUMN user_4; ALTER TABLE logbook DROP COLUMN user_3; ALTER TABLE logbook DROP COLUMN user_2;
  ALTER TABLE logbook DROP COLUMN user_1; REPLACE INTO prefs (entry, value) VALUES ('dbversion', '1');
  INSERT INTO logbook (callsign, band, mode, datetime, dxccadif) VALUES ('DL1OLD', '20m', 'CW', '2024-03-05 12:00:00', 230);" ||
  fail "a logbook of version 1"

python3 - "$LOG" "$HOLD" >"$WORK/reader.txt" 2>&1 <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=60)
db.execute("BEGIN")
db.execute("SELECT count(*) FROM logbook").fetchall()
print("reading", flush=True)
time.sleep(float(sys.argv[2]))
db.execute("ROLLBACK")
print("done", flush=True)
PY
READER=$!
wait_for 0 grep -q '^reading' "$WORK/reader.txt" || fail "the other program could not read the logbook"

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1 \
  "$BIN" "$LOG" >"$WORK/out.txt" 2>&1 &
PID=$!
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2" >/dev/null; }
pinged() { call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }
wait_for 0 pinged || fail "no answer over D-Bus"
wait_for 0 grep -q '^done' "$WORK/reader.txt" || fail "the other program did not finish reading"
wait "$READER" 2>/dev/null
READER=""

set_prop callsign "<'G4NEW'>" || fail "set callsign"
set_prop frequency "<14025.0>" || fail "set frequency"
set_prop mode "<'CW'>" || fail "set mode"
answer="$(call --method org.tavrikon.Tavrikon.MainWindow.logQSO 2>&1)" || fail "logQSO after the reader was done: $answer"
q() { sqlite3 -cmd ".timeout 5000" "$LOG" "$1" 2>/dev/null; }
stored() { [ "$(q "SELECT count(*) FROM logbook WHERE callsign = 'G4NEW'")" = 1 ]; }
wait_for 0 stored || fail "the QSO is not in the logbook"
[ "$(q "SELECT value FROM prefs WHERE entry = 'dbversion'")" = 4 ] || fail "the logbook is at version $(q "SELECT value FROM prefs WHERE entry = 'dbversion'")"
[ "$(q "SELECT group_concat(name) FROM (SELECT name FROM pragma_table_info('logbook') WHERE cid >= 35 ORDER BY cid)")" = \
  "user_1,user_2,user_3,user_4,credits,iotacredits" ] || fail "columns after the upgrade: $(q "SELECT group_concat(name) FROM pragma_table_info('logbook')")"
[ "$(q "SELECT count(*) FROM logbook WHERE callsign = 'DL1OLD'")" = 1 ] || fail "the old QSO is gone"
grep -q 'could not be upgraded' "$WORK/out.txt" && fail "the program gave the logbook up while it was read"
echo "1 passed, 0 failed"
