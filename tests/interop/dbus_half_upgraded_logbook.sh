#!/usr/bin/env bash
# The real program starting on an older logbook whose upgrade was cut short
# after it had added some of the next versions' columns but before it raised
# the version (a run killed in the middle, another program): the logbook is
# taken, upgraded to the current version with every column in its place,
# its QSOs kept, and a QSO logged over D-Bus is stored.
set -uo pipefail
BIN="$1"
TEMPLATE="$2"  # the logbook template (resources/EmptyLog.sql)
for tool in dbus-run-session gdbus sqlite3; do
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
trap '[ -n "$PID" ] && kill_child "$PID"; wait 2>/dev/null; rm -rf "$WORK"' EXIT
failed=0
fail() {
  echo "FAILED: $CASE: $*"
  tail -5 "$WORK/out.txt" 2>/dev/null
  failed=1
}
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2" >/dev/null; }
pinged() { call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }

# case: stored version | the later columns already there
CASES=(
  "1|user_1 user_2 user_3 user_4"
  "1|user_1 user_2 user_3 user_4 credits"
  "2|credits"
  "2|credits iotacredits"
  "3|iotacredits"
)
for c in "${CASES[@]}"; do
  version="${c%%|*}"
  present="${c#*|}"
  CASE="version $version with $present"
  home="$WORK/home$version-${present// /-}"
  mkdir -p "$home/Documents" "$home/run" && chmod 700 "$home/run"
  LOG="$home/Documents/Old.tavl"
  sqlite3 "$LOG" <"$TEMPLATE" || { fail "the logbook"; continue; }
  # Down to the stored version's columns, then those the cut-short upgrade had added.
  later=(user_1 user_2 user_3 user_4 credits iotacredits)
  case "$version" in 1) from=0 ;; 2) from=4 ;; 3) from=5 ;; esac
  drop=""
  for ((i = ${#later[@]} - 1; i >= from; i--)); do drop+="ALTER TABLE logbook DROP COLUMN ${later[i]}; "; done
  add=""
  for col in $present; do add+="ALTER TABLE logbook ADD $col VARCHAR; "; done
  sqlite3 "$LOG" "$drop $add REPLACE INTO prefs (entry, value) VALUES ('dbversion', '$version');
    INSERT INTO logbook (callsign, band, mode, datetime, dxccadif) VALUES ('DL1OLD', '20m', 'CW', '2024-03-05 12:00:00', 230);" ||
    { fail "the half-upgraded logbook"; continue; }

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
  [ "$(q "SELECT value FROM prefs WHERE entry = 'dbversion'")" = 4 ] ||
    fail "the logbook is at version $(q "SELECT value FROM prefs WHERE entry = 'dbversion'")"
  [ "$(q "SELECT group_concat(name) FROM (SELECT name FROM pragma_table_info('logbook') WHERE cid >= 33 ORDER BY cid)")" = \
    "clublog,arrlcredit,user_1,user_2,user_3,user_4,credits,iotacredits" ] ||
    fail "columns after the upgrade: $(q "SELECT group_concat(name) FROM pragma_table_info('logbook')")"
  [ "$(q "SELECT count(*) FROM logbook WHERE callsign = 'DL1OLD'")" = 1 ] || fail "the old QSO is gone"
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  PID=""
done
[ "$failed" = 0 ] && echo "passed"
exit "$failed"
