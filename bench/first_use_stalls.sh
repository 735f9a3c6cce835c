#!/usr/bin/env bash
# The longest main-loop stall of the first QSO set and logged over D-Bus and
# of the first key typed into the logging window, in a fresh home with a
# logbook named on the command line, each on an X display of its own. The
# program's stall meter (TAVRIKON_STALL_LOG) gives the longest gap of each
# second; each step waits for two quiet seconds first, and its figure is the
# longest gap of the seconds it ran in. With --busy-disk a loop of synced
# writes (dd ... conv=fsync) runs beside every start.
# Usage: bench/first_use_stalls.sh [--busy-disk] [build folder] [runs]
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  BUSY=0
  if [ "${1:-}" = "--busy-disk" ]; then
    BUSY=1
    shift
  fi
  BUILD="${1:-$ROOT/build}"
  RUNS="${2:-5}"
  source "$ROOT/bench/busy_disk.sh"
  busy_disk_start
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); busy disk: $BUSY; $RUNS runs"
  for run in $(seq 1 "$RUNS"); do
    TVK_INSIDE_BUS=1 bash "$ROOT/tests/support/xvfb.sh" -- bash "$ROOT/tests/support/session_bus.sh" -- \
      bash "$0" "$BUILD/bin/tavrikon" "$ROOT/resources/EmptyLog.sql" 2>/dev/null | grep -E '^(first|FAILED)'
  done
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

BIN="$1"
TEMPLATE="$2"
source "$ROOT/tests/support/script_env.sh"
WORK="$(mktemp -d)"
PID=""
trap '[ -n "$PID" ] && kill_child "$PID"; wait 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
home="$WORK/home"
mkdir -p "$home/Documents" "$home/run" && chmod 700 "$home/run"
log="$home/Documents/First.tavl"
sqlite3 "$log" < "$TEMPLATE" && sqlite3 "$log" "INSERT INTO prefs (entry, value) VALUES ('mylocator', 'JO62QM')" ||
  fail "the logbook"
STALLS="$WORK/stalls.txt"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb TAVRIKON_STALL_LOG="$STALLS" \
  "$BIN" "$log" >"$WORK/out.txt" 2>&1 &
PID=$!
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }
pinged() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow callsign >/dev/null 2>&1; }
wait_for 0 pinged || fail "no answer over D-Bus"
lines() { wc -l <"$STALLS" 2>/dev/null || echo 0; }
written() { [ "$(lines)" -ge "$1" ]; }
# Two whole seconds in a row with no gap over 30 ms.
quiet() { [ "$(tail -2 "$STALLS" 2>/dev/null | awk '$2 < 30 { n++ } END { print n + 0 }')" = 2 ]; }
# The longest gap of the lines from the first given (1-based) on.
longest_from() { tail -n "+$1" "$STALLS" | awk 'BEGIN { m = 0 } $2 > m { m = $2 } END { printf "%.1f", m }'; }
# Runs a step, then waits until two more seconds are written.
measure() {
  local from after
  wait_for 0 quiet || fail "the main loop never came to rest"
  from=$(($(lines) + 1))
  "$@" || return 1
  after=$(($(lines) + 2))
  wait_for 0 written "$after"
  MEASURED="$(longest_from "$from")"
}
logged() { [ "$(sqlite3 "$log" 'select count(*) from logbook' 2>/dev/null)" = 1 ]; }
dbus_qso() {
  set_prop callsign "<'JA1XYZ'>" >/dev/null && set_prop frequency "<14025.0>" >/dev/null &&
    set_prop mode "<'CW'>" >/dev/null && call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null &&
    wait_for 0 logged
}
measure dbus_qso || fail "the D-Bus QSO"
QSO="$MEASURED"
# The logging window: the program's window whose title names the logbook.
WID=""
found() { WID="$(xdotool search --pid "$PID" --name 'First' 2>/dev/null | head -1)"; [ -n "$WID" ]; }
wait_for 0 found || fail "no logging window"
measure xdotool type --window "$WID" --delay 20 "k" || fail "the key"
KEY="$MEASURED"
[ -n "${TVK_SHOW_STALLS:-}" ] && cat "$STALLS" >&2
echo "first D-Bus QSO: ${QSO} ms; first typed key: ${KEY} ms (longest main-loop gap)"
