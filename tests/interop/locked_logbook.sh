#!/usr/bin/env bash
# Another program holds the logbook (an exclusive transaction, as a sync tool
# or a second logger may take) for 10 s while calls are set over D-Bus: every
# set and every property read is answered at once (the window's events keep
# flowing), the program says once that the logbook is held, and what the
# logbook knows of the station arrives once the other program lets go; a
# quit while it is held again ends at once, the logbook intact. The daily
# start (no file named, the logbook of the settings) while it is held
# answers at once too, and what it reads of the logbook follows the hold.
# Outside the documents folder (rollback journal) and inside it (WAL).
set -uo pipefail
BIN="$1"
TEMPLATE="$2"  # the logbook template (resources/EmptyLog.sql)
HOLD="${TVK_LOCK_HOLD_SECONDS:-10}"
for tool in dbus-run-session gdbus sqlite3 python3 xdotool; do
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
CATCHER=""
trap '[ -n "$HOLDER" ] && kill_child "$HOLDER"; [ -n "$PID" ] && kill_child "$PID"; [ -n "$CATCHER" ] && kill_child "$CATCHER"; wait 2>/dev/null; rm -rf "$WORK"' EXIT
fail() {
  echo "FAILED: $*"
  tail -5 "$WORK/out.txt" 2>/dev/null
  exit 1
}

# A small logbook; JA1XYZ was worked with a locator, so the heading to the
# station comes from the logbook once the window has read it.
make_logbook() {
  sqlite3 "$1" < "$TEMPLATE" || return 1
  sqlite3 "$1" "INSERT INTO logbook (id, date, time, callsign, band, qrg, mode, rsttx, rstrx, dxcc, cq, itu, cnt,
      locator, datetime, dxccadif, name, qth)
    VALUES (1, '2024-05-01', '1200', 'JA1XYZ', '20m', 14025, 'CW', '599', '599', 'JA', 25, 45, 'AS', 'PM95TQ',
      '2024-05-01 12:00:00', 339, 'Taro', 'Tokyo'),
      (2, '2024-05-02', '1300', 'DL1ABC', '40m', 7025, 'CW', '599', '599', 'DL', 14, 28, 'EU', 'JO62QM',
      '2024-05-02 13:00:00', 230, 'Hans', 'Berlin');
    INSERT INTO prefs (entry, value) VALUES ('mycall', 'DL1TVK'), ('mylocator', 'JO30AA');" >/dev/null
}

call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
get_prop() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow "$1"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }
pinged() { get_prop callsign >/dev/null 2>&1; }
# Answered by the bus library, not the window: what a call costs the client.
peer_ping() { call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }
station_heading() {
  local h
  h="$(get_prop headingToStation 2>/dev/null | sed -E -e "s/^\(<'?//" -e "s/'?>,\)$//")"
  [ -n "$h" ] && [ "$h" -ge 0 ] 2>/dev/null
}
no_station_heading() { ! station_heading; }

# ms command...: runs the command, LAST_MS its wall time in milliseconds.
LAST_MS=0
ms() {
  local s="$EPOCHREALTIME" rc
  "$@" >/dev/null 2>&1
  rc=$?
  LAST_MS="$(awk -v s="$s" -v e="$EPOCHREALTIME" 'BEGIN { printf "%d", (e - s) * 1000 }')"
  return "$rc"
}

# What a D-Bus call costs here without the window: the limit is 100 ms more.
# An answer over 100 ms more is asked again at once and fails when slow
# again: a wait for the file is (it lasts as long as the file is held, or
# SQLite's time-out), a loaded machine's moment is not. One a second more
# that lasted till the file was let go fails at once.
measure_bare_call() {
  local mode="$1" run
  base=1000000
  for run in 1 2 3 4 5; do
    ms peer_ping || fail "$mode: no ping"
    [ "$LAST_MS" -lt "$base" ] && base="$LAST_MS"
  done
  limit=$((base + 100)) hard=$((base + 1000))
}

# take_logbook mode log: another program holds the logbook for $HOLD s.
take_logbook() {
  local mode="$1" log="$2"
  # The holder's own file, begun empty: the redirection below is made once
  # the background job runs, and the "held" of an earlier holder still in
  # the file would let the calls start before this one holds the logbook.
  rm -f "$WORK/holder.txt"
  python3 - "$log" "$HOLD" >"$WORK/holder.txt" 2>&1 <<'EOF' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=60)
db.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
time.sleep(float(sys.argv[2]))
db.execute("ROLLBACK")
print("free", flush=True)
EOF
  HOLDER=$!
  wait_for 0 grep -q '^held' "$WORK/holder.txt" || fail "$mode: the other program could not take the logbook"
}

# calls_while_held mode: calls set and properties read over D-Bus until the
# other program lets go, each judged by the limit.
calls_while_held() {
  local mode="$1"
  # A slow answer is asked again at once (the same set or read).
  local calls=(JA1XYZ K1ABC DL1ABC VK2AB G4ABC JA1XYZ) c prop took
  reads=0 longest=0 unclear=0
  judge() {
    local what="$1"
    shift
    ms "$@" || fail "$mode: $what failed while the logbook was held"
    took="$LAST_MS"
    [ "$took" -gt "$longest" ] && longest="$took"
    [ "$took" -le "$limit" ] && return 0
    unclear=$((unclear + 1))
    # Let go meanwhile: asking again shows nothing.
    if [ "$took" -gt "$hard" ] && grep -q '^free' "$WORK/holder.txt"; then
      fail "$mode: $what took $took ms (limit $limit ms), till the file was let go"
    fi
    local n
    for ((n = 1; n <= ${ASK_AGAIN:-1}; n++)); do
      ms "$@"
      [ "$LAST_MS" -le "$limit" ] && return 0
    done
    fail "$mode: $what took $took ms, and $LAST_MS ms again (limit $limit ms)"
  }
  while ! grep -q '^free' "$WORK/holder.txt"; do
    for c in "${calls[@]}"; do
      judge "setting $c" set_prop callsign "<'$c'>"
      for prop in callsign headingToCountry headingToStation; do
        judge "reading $prop after $c" get_prop "$prop"
        reads=$((reads + 1))
      done
    done
  done
}

one_mode() {
  local mode="$1" home="$WORK/home-$1" log
  mkdir -p "$home/Documents" "$home/run" && chmod 700 "$home/run"
  if [ "$mode" = wal ]; then log="$home/Documents/Held.tavl"; else log="$home/Held.tavl"; fi
  make_logbook "$log" || fail "the logbook"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb QT_FORCE_STDERR_LOGGING=1 \
    "$BIN" "$log" >"$WORK/out.txt" 2>&1 &
  PID=$!
  wait_for 0 pinged || fail "$mode: no answer over D-Bus"
  # The logbook is in use: JA1XYZ's heading comes from its logged locator.
  set_prop callsign "<'JA1XYZ'>" >/dev/null || fail "$mode: call not set"
  wait_for 0 station_heading || fail "$mode: the logbook's locator of JA1XYZ never arrived"
  call --method org.tavrikon.Tavrikon.MainWindow.clearFields >/dev/null || fail "$mode: clearFields"
  wait_for 0 no_station_heading || fail "$mode: the entry was not cleared"

  measure_bare_call "$mode"
  take_logbook "$mode" "$log"
  calls_while_held "$mode"
  wait "$HOLDER" 2>/dev/null
  HOLDER=""
  echo "$mode: $reads reads while held, longest answer $longest ms (a bare call $base ms), $unclear over $limit ms"
  [ "$reads" -ge 20 ] && [ $((unclear * 2)) -le "$reads" ] || fail "$mode: too few clear answers ($reads reads, $unclear unclear)"
  # The last call set was JA1XYZ: what the logbook knows of it arrives now.
  wait_for 0 station_heading || fail "$mode: JA1XYZ's logged locator never arrived once the logbook was free"
  if [ "$mode" = rollback ]; then
    local said
    said="$(grep -c 'Another program holds the logbook' "$WORK/out.txt")"
    [ "$said" = 1 ] || fail "$mode: the held logbook was said $said times, not once"
    quit_while_held "$mode" "$log"
  fi
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  PID=""
}

# The daily start: no file on the command line, the logbook the settings
# name, while another program holds it. The program answers over D-Bus at
# once with its window shown, every call and read is answered while the
# file stays held, and what the start reads of the logbook arrives once the
# other program lets go: the own call in the contact datagram of a QSO
# logged then, the logged locator's heading.
daily_start() {
  local mode="$1" home="$WORK/daily-$1" log conf port started took
  mkdir -p "$home/Documents" "$home/run" && chmod 700 "$home/run"
  if [ "$mode" = wal ]; then log="$home/Documents/Held.tavl"; else log="$home/Held.tavl"; fi
  make_logbook "$log" || fail "daily $mode: the logbook"
  local envs=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    XDG_CACHE_HOME="$home/.cache" XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run"
    QT_QPA_PLATFORM=xcb QT_FORCE_STDERR_LOGGING=1)
  # The day before: the logbook opened from the command line, so that the settings name it.
  env "${envs[@]}" "$BIN" "$log" >"$WORK/out-before.txt" 2>&1 &
  PID=$!
  wait_for 0 pinged || fail "daily $mode: no answer over D-Bus the day before"
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  PID=""
  conf="$home/.config/Tavrikon/Tavrikon.conf"
  grep -qxF "LogFileUrlStringSecured=$log" "$conf" || fail "daily $mode: the settings do not name the logbook"
  # The QSOs logged go to a contact listener here as well.
  port="$(free_port)"
  sed -i "/^\[General\]\$/a UdbN1mmContactEnable=true\nUdpN1mmContactHost=127.0.0.1\nUdpN1mmContactPort=$port" "$conf"
  rm -f "$WORK/contacts.txt"
  python3 - "$port" >"$WORK/contacts.txt" 2>&1 <<'EOF' &
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", int(sys.argv[1])))
print("listening", flush=True)
while True:
    print(s.recv(65536).decode("utf-8", "replace"), flush=True)
EOF
  CATCHER=$!
  wait_for 0 grep -q '^listening' "$WORK/contacts.txt" || fail "daily $mode: no contact listener"

  take_logbook "daily $mode" "$log"
  started="$EPOCHREALTIME"
  env "${envs[@]}" "$BIN" >"$WORK/out.txt" 2>&1 &
  PID=$!
  wait_for 0 pinged || fail "daily $mode: no answer over D-Bus"
  took="$(awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { printf "%d", (e - s) * 1000 }')"
  grep -q '^free' "$WORK/holder.txt" && fail "daily $mode: the first answer came only after the hold, in $took ms"
  [ "$took" -le 2000 ] || fail "daily $mode: the first answer over D-Bus came after $took ms while the logbook was held"
  shown() { xdotool search --onlyvisible --pid "$PID" --name 'Held' >/dev/null 2>&1; }
  until shown; do
    grep -q '^free' "$WORK/holder.txt" && fail "daily $mode: the window was not shown while the logbook was held"
    sleep 0.1
  done
  measure_bare_call "daily $mode"
  # The window's own start-up work goes on in its first seconds, on a loaded
  # machine a moment longer: a slow answer is asked again up to three times
  # here. A wait for the file lasts through all of them.
  ASK_AGAIN=3 calls_while_held "daily $mode"
  wait "$HOLDER" 2>/dev/null
  HOLDER=""
  echo "daily $mode: first answer after $took ms; $reads reads while held, longest answer $longest ms (a bare call $base ms), $unclear over $limit ms"
  [ "$reads" -ge 20 ] && [ $((unclear * 2)) -le "$reads" ] ||
    fail "daily $mode: too few clear answers ($reads reads, $unclear unclear)"
  wait_for 0 station_heading || fail "daily $mode: JA1XYZ's logged locator never arrived once the logbook was free"
  set_prop frequency "<14025.0>" >/dev/null && set_prop mode "<'CW'>" >/dev/null &&
    call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "daily $mode: the QSO was not logged"
  wait_for 0 grep -q '<mycall>DL1TVK</mycall>' "$WORK/contacts.txt" ||
    fail "daily $mode: the contact datagram never carried the own call: $(tail -c 300 "$WORK/contacts.txt")"
  if [ "$mode" = rollback ]; then
    local said
    said="$(grep -c 'Another program holds the logbook' "$WORK/out.txt")"
    [ "$said" = 1 ] || fail "daily $mode: the held logbook was said $said times, not once"
  fi
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  PID=""
  kill_child "$CATCHER"
  wait "$CATCHER" 2>/dev/null
  CATCHER=""
}

# The program quits while the other program holds the file and a lookup
# waits for it: the quit does not wait for that job (it would wait the
# drain's limit and say so), and the logbook is as it was.
quit_while_held() {
  local mode="$1" log="$2" started took rc
  rm -f "$WORK/holder.txt"  # as in one_mode: the first holder's "held" is no sign of this one
  python3 - "$log" 120 >"$WORK/holder.txt" 2>&1 <<'EOF' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=60)
db.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
time.sleep(float(sys.argv[2]))
EOF
  HOLDER=$!
  wait_for 0 grep -q '^held' "$WORK/holder.txt" || fail "$mode: the other program could not take the logbook again"
  set_prop callsign "<'VK2AB'>" >/dev/null || fail "$mode: call not set while held again"
  said_twice() { [ "$(grep -c 'Another program holds the logbook' "$WORK/out.txt")" -ge 2 ]; }
  wait_for 0 said_twice || fail "$mode: the lookup did not meet the held file"
  started="$EPOCHREALTIME"
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  rc=$?
  took="$(awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { printf "%d", (e - s) * 1000 }')"
  PID=""
  echo "$mode: quit while held took $took ms"
  # The lookups given up are still dropped as the windows go: not under the exit.
  [ "$rc" = 0 ] || fail "$mode: the quit while held ended with status $rc"
  ! grep -q 'Quitting with background jobs still running' "$WORK/out.txt" ||
    fail "$mode: the quit waited $took ms for a lookup of the held file"
  kill_child "$HOLDER"
  wait "$HOLDER" 2>/dev/null
  HOLDER=""
  [ "$(sqlite3 "$log" 'pragma integrity_check')" = ok ] || fail "$mode: the logbook is damaged after the quit"
  [ "$(sqlite3 "$log" 'select count(*) from logbook')" = 2 ] || fail "$mode: the logbook lost QSOs at the quit"
}

one_mode rollback
one_mode wal
daily_start rollback
daily_start wal
echo "1 passed, 0 failed"
