#!/usr/bin/env bash
# The real program started on a logbook whose last write another program
# left cut short (killed in the middle of a long transaction): in the
# documents folder (WAL) and outside it (rollback journal, left on disk).
# The logbook is taken with what was committed before, the cut-short rows
# are not in it, and a QSO logged over D-Bus is stored.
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
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$@"
fi

source "$(dirname "$0")/../support/script_env.sh"
WORK="$(mktemp -d)"
PID=""
WRITER=""
trap '[ -n "$WRITER" ] && kill_child -KILL "$WRITER"; [ -n "$PID" ] && kill_child "$PID"; wait 2>/dev/null; rm -rf "$WORK"' EXIT
failed=0
fail() {
  echo "FAILED: $CASE: $*"
  tail -5 "$WORK/out.txt" 2>/dev/null
  failed=1
}
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2" >/dev/null; }
pinged() { call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }

# case: folder of the logbook in the home | what the cut-short write leaves
for c in "Documents|-wal" "Logs|-journal"; do
  folder="${c%%|*}"
  left="${c#*|}"
  CASE="a logbook in $folder"
  home="$WORK/home-$folder"
  mkdir -p "$home/Documents" "$home/$folder" "$home/run" && chmod 700 "$home/run"
  LOG="$home/$folder/Log.tavl"
  sqlite3 "$LOG" <"$TEMPLATE" || { fail "the logbook"; continue; }
  [ "$folder" = Documents ] && { sqlite3 "$LOG" "PRAGMA journal_mode=WAL" >/dev/null || { fail "WAL"; continue; }; }
  sqlite3 "$LOG" "INSERT INTO logbook (callsign, band, mode, datetime, dxccadif) VALUES ('DL1OLD', '20m', 'CW', '2024-03-05 12:00:00', 230)" ||
    { fail "the old QSO"; continue; }
  # A small page cache: the transaction's pages reach the file before it ends.
  python3 - "$LOG" "$WORK/writing" <<'PY' &
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA cache_size=5")
db.execute("BEGIN")
for i in range(10**7):
    db.execute("INSERT INTO logbook (callsign, band, mode, datetime, name) VALUES (?, '40m', 'SSB', '2024-06-01 10:00:00', ?)",
               ("K%dCUT" % i, "x" * 200))
    if i == 20000:
        open(sys.argv[2], "w").close()
PY
  WRITER=$!
  wait_for 0 test -e "$WORK/writing" || { fail "the other program did not write"; continue; }
  kill_child -KILL "$WRITER"
  wait "$WRITER" 2>/dev/null
  WRITER=""
  rm -f "$WORK/writing"
  [ -s "$LOG$left" ] || { fail "the cut-short write left no $left file"; continue; }

  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1 \
    "$BIN" "$LOG" >"$WORK/out.txt" 2>&1 &
  PID=$!
  if ! wait_for 0 pinged; then fail "no answer over D-Bus"; kill_child "$PID"; PID=""; continue; fi
  set_prop callsign "<'G4NEW'>" && set_prop frequency "<14025.0>" && set_prop mode "<'CW'>" || fail "set the entry"
  answer="$(call --method org.tavrikon.Tavrikon.MainWindow.logQSO 2>&1)" || fail "logQSO: $answer"
  q() { sqlite3 -cmd ".timeout 5000" "$LOG" "$1" 2>/dev/null; }
  stored() { [ "$(q "SELECT count(*) FROM logbook WHERE callsign = 'G4NEW'")" = 1 ]; }
  wait_for 0 stored || fail "the QSO is not in the logbook"
  [ "$(q "SELECT count(*) FROM logbook WHERE callsign = 'DL1OLD'")" = 1 ] || fail "the old QSO is gone"
  [ "$(q "SELECT count(*) FROM logbook WHERE callsign LIKE '%CUT'")" = 0 ] || fail "rows of the cut-short write are in the logbook"
  [ "$(q "PRAGMA integrity_check")" = ok ] || fail "the logbook is damaged: $(q "PRAGMA integrity_check")"
  grep -q 'refused' "$WORK/out.txt" && fail "the logbook was refused: $(grep refused "$WORK/out.txt")"
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  PID=""
done
[ "$failed" = 0 ] && echo "passed"
exit "$failed"
