#!/usr/bin/env bash
# Drives the real program over its D-Bus service on a private session bus:
# sets call, frequency and mode, logs the QSO and finds it in the logbook
# file; a wrong value is refused and changes nothing.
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
HOME_DIR="$(mktemp -d)"
trap 'kill_child "$PID"; wait "$PID" 2>/dev/null; rm -rf "$HOME_DIR"' EXIT
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
       XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A logbook of the program's own template, handed over as a document (a
# first start without one only points to the Logbook menu).
LOG="$HOME_DIR/Documents/Tavrikon.tavl"
mkdir -p "$HOME_DIR/Documents"
if ! sqlite3 "$LOG" < "$TEMPLATE"; then echo "FAILED: logbook from the template"; exit 1; fi
# The own locator, for the headings.
sqlite3 "$LOG" "insert into prefs (entry, value) values ('mylocator', 'JO62QM')" || { echo "FAILED: own locator"; exit 1; }

"$BIN" "$LOG" >/dev/null 2>&1 &
PID=$!

call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }

fail() { echo "FAILED: $*"; exit 1; }
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

property() {
  call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow "$1" |
    sed -E -e "s/^\(<'?//" -e "s/'?>,\)$//"
}
# One field at a time, as a rotator script does: the station's heading,
# known once call and locator are in, stays through the sets that follow.
set_prop locator "<'PM95TQ'>" >/dev/null || fail "set locator"
set_prop callsign "<'JA1XYZ'>" >/dev/null || fail "set callsign"
HEADING=""
station_heading() { HEADING="$(property headingToStation)"; [ -n "$HEADING" ] && [ "$HEADING" -ge 0 ] 2>/dev/null; }
wait_for 0 station_heading || fail "no heading to the station after the call: '$HEADING'"
set_prop frequency "<14025.0>" >/dev/null || fail "set frequency"
set_prop mode "<'CW'>" >/dev/null || fail "set mode"
[ "$(property headingToStation)" = "$HEADING" ] || fail "heading $(property headingToStation) after frequency and mode, $HEADING before"
if set_prop frequency "<'abc'>" >/dev/null 2>&1; then fail "letters accepted as frequency"; fi
if set_prop mode "<'NOSUCHMODE'>" >/dev/null 2>&1; then fail "unknown mode accepted"; fi
# The call is looked up while "typed": its country's heading tells it is done.
analysed() { ! call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow headingToCountry | grep -q '<0>'; }
wait_for 0 analysed || fail "the call was not looked up"
call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "logQSO"

ROW=""
stored() { ROW="$(sqlite3 "$LOG" "select callsign||','||band||','||mode||','||dxccadif from logbook" 2>/dev/null)"; [ -n "$ROW" ]; }
wait_for 0 stored
[ "$ROW" = "JA1XYZ,20m,CW,339" ] || fail "logbook holds '$ROW'"
echo "1 passed, 0 failed"
