#!/usr/bin/env bash
# Two real instances, each with its own home, station name and address
# (127.0.0.1 and 127.0.0.2, the same ports), find each other by their
# broadcasts; with sync on at B, a QSO logged at A over D-Bus is stored at B,
# also one logged the moment before A is told to quit.
set -uo pipefail
BIN="$1"
TEMPLATE="$2"
for tool in dbus-run-session gdbus sqlite3 ss python3; do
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
trap 'for p in "${PIDS[@]}"; do kill_child "$p"; wait "$p" 2>/dev/null; done; rm -rf "$ROOT"' EXIT
# One port number free on both addresses, for UDP and TCP.
PORT="$(free_port 127.0.0.1 127.0.0.2)"

[ -n "$PORT" ] || { echo "FAILED: no free port"; exit 1; }

start_station() {  # name, own address, other address, extra settings line
  local name="$1" own="$2" other="$3" extra="$4" home="$ROOT/$1"
  mkdir -p "$home/.config/Tavrikon" "$home/Documents" "$home/run" && chmod 700 "$home/run"
  cat > "$home/.config/Tavrikon/Tavrikon.conf" <<INI
[General]
LocalStationName=$name
NetworkListenAddress=$own
UdbN1mmInfoEnable=true
UdpN1mmInfoHost=$other
UdpN1mmInfoPort=$PORT
UdbN1mmTavrikEnable=true
$extra
INI
  sqlite3 "$home/Documents/$name.tavl" < "$TEMPLATE" || { echo "FAILED: logbook $name"; exit 1; }
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
    XDG_DOCUMENTS_DIR="$home/Documents" QT_QPA_PLATFORM=offscreen "$BIN" "$home/Documents/$name.tavl" >"$home/out.log" 2>&1 &
  PIDS+=($!)
}

fail() { echo "FAILED: $*"; exit 1; }

start_station A 127.0.0.1 127.0.0.2 ""
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
wait_ready "station A" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "A did not come up"
start_station B 127.0.0.2 127.0.0.1 "A_A.tavl=true
A_A.tavl_PairedAddress=127.0.0.1"

# B links to A once A's beacon (every 7 s) has checked A in.
linked() { [ "$(ss -tnH state established "( dport = :$PORT )" 2>/dev/null | grep -c .)" -ge 1 ]; }
wait_for 0 linked || fail "B did not link to A"

set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }
set_prop callsign "<'JA1XYZ'>" >/dev/null || fail "set callsign"
set_prop frequency "<14025.0>" >/dev/null || fail "set frequency"
set_prop mode "<'CW'>" >/dev/null || fail "set mode"
# The entry looks the call up on its own turn: its country's heading tells it is done.
looked_up() { ! call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow headingToCountry | grep -q '<0>'; }
wait_for 0 looked_up || fail "the call was not looked up"
call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "logQSO at A"

ROW=""
arrived() { ROW="$(sqlite3 "$ROOT/B/Documents/B.tavl" "select callsign||','||band||','||mode from logbook" 2>/dev/null)"; [ -n "$ROW" ]; }
wait_for 0 arrived
[ "$ROW" = "JA1XYZ,20m,CW" ] || fail "B's logbook holds '$ROW'"
# Stored once at A, once at B: B does not send it back.
sleep 1
[ "$(sqlite3 "$ROOT/A/Documents/A.tavl" "select count(*) from logbook")" = "1" ] || fail "A's logbook changed again"
# A QSO logged the moment before A is told to quit still reaches B.
set_prop callsign "<'W1AW'>" >/dev/null || fail "set the second callsign"
wait_for 0 looked_up || fail "the second call was not looked up"
call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "second logQSO at A"
kill_child -TERM "${PIDS[0]}"
second() { [ "$(sqlite3 "$ROOT/B/Documents/B.tavl" "select count(*) from logbook where callsign = 'W1AW'" 2>/dev/null)" = "1" ]; }
wait_for 0 second || fail "the QSO logged as A quit did not reach B"
echo "2 passed, 0 failed"
