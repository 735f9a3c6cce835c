#!/usr/bin/env bash
# Two real contest stations on one computer and one X display (openbox), each
# with its own home and session bus, both named after the host as a new user
# leaves them: the second is told at start that the name is in use and
# offered one of its own; with that name taken, the two find each other
# (loopback only, the one port shared) and contest QSOs cross both ways.
# Arguments: program, logbook template, contest log template, screenreader.
set -uo pipefail
BIN="$(realpath "$1")"
LOGBOOK_SQL="$2"
CONTEST_SQL="$3"
READER="$(realpath "$4")"
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/contest_log_table.sh"
skip_without sqlite3 openbox python3 ss
skip_without_accessibility_bus
# Station names are claimed computer-wide (abstract sockets, one set per
# network namespace): a namespace of the test's own, loopback only, keeps
# any other program on this computer that talks to stations under the
# host's name out of the test.
if [ -z "${TVK_OWN_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  exec env TVK_OWN_NETNS=1 unshare -n bash -c 'ip link set lo up && exec bash "$@"' _ "$0" "$@"
fi
in_x_session "$0" "$@"

ROOT="$(mktemp -d)"
PIDS=()
# The window manager gives a window that comes up no focus of its own; a
# note (a modal box) still asks for it as it opens, and is given it, so the
# notes of the start are put aside before keys go anywhere else. The keys go
# to windows the test activates.
cat >"$ROOT/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>no</focusNew><followMouse>no</followMouse></focus>
</openbox_config>
XML
openbox --config-file "$ROOT/openbox.xml" >"$ROOT/openbox.log" 2>&1 &
OPENBOX_PID=$!
# Which window the window manager makes active, and when, for a failure's cause.
(stdbuf -oL xprop -root -spy 2>/dev/null | grep --line-buffered "^_NET_ACTIVE_WINDOW(" | while read -r line; do
  w="${line##* }"
  echo "$EPOCHREALTIME $w pid $(xdotool getwindowpid "$w" 2>/dev/null) \"$(xdotool getwindowname "$w" 2>/dev/null)\""
done >>"$ROOT/active.log") </dev/null 2>/dev/null &
SPY_PID=$!
trace() { echo "$EPOCHREALTIME $*" >>"$ROOT/active.log"; }
# The program runs under its session-bus wrapper, not as a child of this
# shell: known by the number and start time it wrote (an exec keeps both).
program_of() {  # station: "pid start" of its program, when it is still that one
  local pid start
  read -r pid start 2>/dev/null <"$ROOT/$1/proc" || return 1
  running_as "$pid" "$start" && echo "$pid $start"
}
program_gone() { ! program_of "$1" >/dev/null; }
stop_programs() {
  local s p
  for s in A B; do
    p="$(program_of "$s")" && kill_started -TERM $p
  done
  # One that does not end within its quit deadline is killed.
  for s in A B; do
    try_for 30 program_gone "$s" || { p="$(program_of "$s")" && kill_started -KILL $p; }
  done
}
cleanup() {
  stop_programs
  for p in "${PIDS[@]}"; do kill_child "$p"; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null; done
  kill_child "$OPENBOX_PID"
  kill_child "$SPY_PID"
  rm -rf "$ROOT"
}
trap cleanup EXIT
fail() {
  local p w c
  echo "FAILED: $*"
  echo "active window $(xdotool getactivewindow 2>/dev/null), focus $(xdotool getwindowfocus 2>/dev/null)"
  echo "--- active windows (station A $(cat "$ROOT/A/pid" 2>/dev/null), B $(cat "$ROOT/B/pid" 2>/dev/null))"
  cat "$ROOT/active.log"
  [ -n "${SHOT_DIR:-}" ] && import -window root "$SHOT_DIR/failed.png" 2>/dev/null
  for s in A B; do
    [ -f "$ROOT/$s/out.log" ] && { echo "--- $s"; tail -n 20 "$ROOT/$s/out.log"; }
    # Its windows, and where the focus is: what held the keys.
    if p="$(program_of "$s")"; then
      for w in $(xdotool search --all --onlyvisible --pid "${p% *}" --name '' 2>/dev/null); do
        echo "window $w: $(xprop -id "$w" WM_NAME _NET_WM_NAME WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE _NET_WM_STATE 2>/dev/null | tr '\n' ' ')"
      done
    fi
    # A program that is still there but does not answer: where its threads wait.
    if p="$(program_of "$s")" && ! contest_at "$s" --timeout 20 --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 &&
      command -v gdb >/dev/null; then
      echo "$s does not answer: $(ps -o stat=,wchan:30= -p "${p% *}"); its threads:"
      timeout 120 gdb -p "${p% *}" -batch -ex 'thread apply all bt' 2>/dev/null | grep -E '^(Thread|#)' | cut -c1-240
    fi
    [ -s "$ROOT/$s/exit" ] && echo "$s's program ended with status $(cat "$ROOT/$s/exit")"
    for c in "$ROOT/$s"/core*; do
      [ -f "$c" ] && command -v gdb >/dev/null || continue
      echo "$s left $c; its threads:"
      timeout 120 gdb -batch -ex 'thread apply all bt' "$BIN" "$c" 2>/dev/null | grep -E '^(Thread|#)' | cut -c1-240
    done
    sqlite3 -cmd ".timeout 5000" "$ROOT/$s/Documents/$s.tvcl" "select callsign, band, stn from logbook" 2>/dev/null
  done
  exit 1
}

HOST="$(hostname)"
CHOSEN="Shack-B"
PORT="$(free_port)"
[ -n "$PORT" ] || fail "no free port"

write_home() {  # station, the peer's name, the peer's log
  local name="$1" peer="$2" peerlog="$3" home="$ROOT/$1"
  mkdir -p "$home/.config/Tavrikon" "$home/Documents" "$home/run" && chmod 700 "$home/run"
  cat > "$home/.config/Tavrikon/Tavrikon.conf" <<INI
[General]
C_UdbN1mmInfoEnable=true
C_UdpN1mmInfoPort=$PORT
C_UdbN1mmTavrikEnable=true
${peer}_${peerlog}=true
${peer}_${peerlog}_PairedAddress=127.0.0.1
ContestLogFileUrlStringSecured=$home/Documents/$name.tvcl
WinContestOpen=true
HamQslUrl=http://127.0.0.1:1/solar101sc.php
NetatmoApiHost=http://127.0.0.1:1
INI
  make_logs "$name"
}

start_station() {  # station
  local name="$1" home="$ROOT/$1"
  # Its end, and a core it leaves, tell why a station did not come up.
  rm -f "$home/exit" "$home"/core*
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$home/run" XDG_DOCUMENTS_DIR="$home/Documents" QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 bash "$TVK_SESSION_BUS" -- bash -c 'cd "$1" && ulimit -c unlimited; "$2" "$3" & p=$!; read -r st </proc/$p/stat; f=(${st##*) })
      echo "$p ${f[19]}" > "$1/proc"; echo "$p" > "$1/pid"; echo "$DBUS_SESSION_BUS_ADDRESS" > "$1/bus"; wait "$p"; echo "$?" > "$1/exit"' _ \
    "$home" "$BIN" "$home/Documents/$name.tavl" >>"$home/out.log" 2>&1 &
  PIDS+=($!)
  wait_ready "station $name" contest_at "$name" --method org.freedesktop.DBus.Properties.Get \
    org.tavrikon.Tavrikon.ContestWindow c_callsign >/dev/null 2>&1 || fail "$name did not come up"
  trace "$name answers"
}
# reader_at station args...: the screen reader on the station's session bus.
reader_at() {
  local name="$1"
  shift
  [ -s "$ROOT/$name/bus" ] || return 1
  DBUS_SESSION_BUS_ADDRESS="$(cat "$ROOT/$name/bus")" "$READER" "$@"
}
contest_at() {  # station gdbus-arguments...
  local name="$1"
  shift
  [ -s "$ROOT/$name/bus" ] || return 1
  DBUS_SESSION_BUS_ADDRESS="$(cat "$ROOT/$name/bus")" gdbus call --session --dest org.tavrikon.Tavrikon \
    --object-path /ContestWindow "$@"
}
c_log_qso() {  # station, call
  local p
  for p in "c_frequency <14025.0>" "c_mode <'CW'>" "c_callsign <'$2'>" "c_rstRX <'599'>"; do
    contest_at "$1" --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.ContestWindow ${p% *} "${p#* }" \
      >/dev/null || fail "${p% *} at $1"
  done
  contest_at "$1" --method org.tavrikon.Tavrikon.ContestWindow.c_logQSO >/dev/null || fail "c_logQSO at $1"
}
has_contest_qso() {  # station, call, station name it carries
  [ "$(sqlite3 -cmd ".timeout 5000" "$ROOT/$1/Documents/$1.tvcl" \
    "select count(*) from logbook where callsign = '$2' and stn = '$3'" 2>/dev/null)" = 1 ]
}
# The contest log keeps station names with every character but letters and digits percent-encoded.
escaped() { python3 -c 'import sys; print("".join(c if c.isalnum() else "%%%02X" % ord(c) for c in sys.argv[1]))' "$1"; }

write_home A "$CHOSEN" B.tvcl
write_home B "$HOST" A.tvcl
# A note opens active, whatever window holds the focus: the start's two
# (the contest's "Please note:", then the country data's, which has no
# title of its own) are put aside one Escape each, and waited for until both
# have come. A's, come while B's question is answered, would take its keys.
notes_put_aside() { start_notes_put_aside "$(cat "$ROOT/$1/pid")" "" titled untitled; }  # station

start_station A
# A holds the name before B starts (a local socket named after it).
claimed() { grep -q "@tavrikon-station-$HOST\$" /proc/net/unix; }
wait_for 0 claimed || fail "A did not claim its name"
wait_for 0 notes_put_aside A || fail "A did not show both notes of its start"
trace "A's notes put aside"
start_station B

# B is told that the name is in use, and offered one of its own.
DIALOG=""
dialog_up() {
  DIALOG="$(xdotool search --all --onlyvisible --pid "$(cat "$ROOT/B/pid")" --name '^Station Name in Use$' 2>/dev/null | head -1)"
  [ -n "$DIALOG" ]
}
wait_for 0 dialog_up || fail "B was not told that its name is in use"
trace "the question is up"
# A, the first with the name, is asked nothing.
xdotool search --all --onlyvisible --pid "$(cat "$ROOT/A/pid")" --name '^Station Name in Use$' >/dev/null 2>&1 &&
  fail "A was asked for another name as well"
if [ -n "${SHOT_DIR:-}" ]; then import -window root "$SHOT_DIR/name-in-use.png"; fi
# Its field holds a free name, selected: typing replaces it. The keys go
# once, to the dialog seen holding the focus (A's notes are put aside, B's
# wait for the question to be answered); its closing is the answer.
dialog_gone() { ! dialog_up; }
trace "keys to the question $DIALOG"; send_keys "$DIALOG" ctrl+a || fail "the dialog did not take the focus"
send_text "$DIALOG" "$CHOSEN" || fail "the dialog did not take the focus"
send_keys "$DIALOG" Return || fail "the dialog did not take the focus"
trace "keys sent"; wait_for 0 dialog_gone || fail "the dialog did not close"
# The settings are written on a thread of their own: the file follows.
kept() { grep -q "LocalStationName=$CHOSEN" "$ROOT/B/.config/Tavrikon/Tavrikon.conf"; }
wait_for 0 kept || fail "B did not keep the name $CHOSEN: $(grep LocalStationName "$ROOT/B/.config/Tavrikon/Tavrikon.conf")"
echo "ok: the second station was told its name is in use and took $CHOSEN"

# Both directions on the contest link, each QSO carrying its station's name.
linked() { [ "$(ss -tnH state established "( dport >= :$PORT and dport <= :$((PORT + 8)) )" 2>/dev/null | grep -c .)" -ge 2 ]; }
wait_for 0 linked || fail "the two stations did not link: $(ss -tnH state established | head)"
c_log_qso A G4AAA
wait_for 0 has_contest_qso B G4AAA "$(escaped "$HOST")" || fail "A's contest QSO did not reach B"
c_log_qso B F5BBB
wait_for 0 has_contest_qso A F5BBB "$(escaped "$CHOSEN")" || fail "B's contest QSO did not reach A"
if [ -n "${SHOT_DIR:-}" ]; then import -window root "$SHOT_DIR/both.png"; fi
# Nothing else was logged on the way (keys typed into another window).
for s in A B; do
  [ "$(sqlite3 -cmd ".timeout 5000" "$ROOT/$s/Documents/$s.tvcl" "select count(*) from logbook")" = 2 ] ||
    fail "$s holds other QSOs than the two"
done
echo "ok: contest QSOs cross both ways between the two stations of one computer"

place_contest_window A
place_contest_window B
wait_for 0 notes_put_aside B || fail "B did not show both notes of its start"
restart_b() {
  local pid start
  pid="$(cat "$ROOT/B/pid")"
  start="$(proc_started "$pid")"
  # Not a child of this shell: known by its number and start time.
  kill_started -TERM "$pid" "$start"
  stopped() { ! running_as "$pid" "$start"; }
  wait_for 0 stopped || fail "B did not quit"
  "$@"
  start_station B
}

# Live, B to A: B deletes A's QSO and edits its own.
delete_row B G4AAA
wait_for 0 gone B G4AAA || fail "B did not delete G4AAA"
wait_for 0 gone A G4AAA || fail "B's deletion did not reach A"
edit_row B F5BBB F5BBX
wait_for 0 there B F5BBX || fail "B did not store its edit"
wait_for 0 there A F5BBX || fail "B's edit did not reach A"
gone A F5BBB || fail "A kept the QSO as it was before B's edit"
# Live, A to B: A edits B's QSO.
edit_row A F5BBX F5BBY
wait_for 0 there B F5BBY || fail "A's edit did not reach B"
echo "ok: edits and deletions cross both ways, live"

# Catch-up: A edits, then deletes, while B is away.
c_log_qso A OK1AAA
wait_for 0 there B OK1AAA || fail "A's second contest QSO did not reach B"
restart_b edit_row A OK1AAA OK1AAZ
wait_for 0 there B OK1AAZ || fail "B did not catch up with A's edit"
gone B OK1AAA || fail "B kept the QSO as it was before A's edit"
restart_b delete_row A F5BBY
wait_for 0 gone B F5BBY || fail "B did not catch up with A's deletion"
there B OK1AAZ || fail "B lost a QSO in the catch-up"
echo "ok: edits and deletions reach a station that was away, by catch-up"
if [ -n "${SHOT_DIR:-}" ]; then import -window root "$SHOT_DIR/after-edits.png"; fi

# Another program holds B's contest log (a write transaction) for longer
# than SQLite's 5 s wait while A logs a QSO and edits one: B answers at once
# all the while, and once the file is free both land at B in their order,
# each once.
calls_of() { sqlite3 -cmd ".timeout 5000" "$ROOT/$1/Documents/$1.tvcl" "select callsign from logbook order by callsign" 2>/dev/null | paste -sd' '; }
HOLD_FOR=14
python3 - "$ROOT/B/Documents/B.tvcl" "$HOLD_FOR" >"$ROOT/hold.out" 2>&1 <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=10)
db.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
time.sleep(float(sys.argv[2]))
db.execute("ROLLBACK")
print("free", flush=True)
PY
PIDS+=($!)
held() { grep -qx held "$ROOT/hold.out"; }
freed() { grep -qx free "$ROOT/hold.out"; }
wait_for 0 held || fail "the other program did not take B's contest log"
c_log_qso A DL1HLD
wait_for 0 there A DL1HLD || fail "A did not store DL1HLD"
# The row is found by its call: a number such as "2" is also shown by the
# statistics table beside the log, whose cells have no menu.
edit_row A OK1AAZ DL1HLZ
wait_for 0 there A DL1HLZ || fail "A did not store its edit"
gone A OK1AAZ || fail "A kept OK1AAZ after its edit"
slowest=0
while ! freed; do
  t0=$EPOCHREALTIME
  contest_at B --timeout 20 --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.ContestWindow c_callsign \
    >/dev/null 2>&1 || fail "B did not answer while its contest log was held"
  ms=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }')
  [ "$ms" -gt "$slowest" ] && slowest=$ms
  sleep 0.2
done
[ "$slowest" -lt 1000 ] || fail "B took $slowest ms to answer while its contest log was held"
landed() { there B DL1HLZ && there B DL1HLD && gone B OK1AAZ; }
wait_for 0 landed || fail "B holds $(calls_of B) once its contest log is free; A changed OK1AAZ to DL1HLZ"
echo "ok: B answers while another program holds its contest log (slowest answer $slowest ms); A's QSO and edit land once it is free"
echo "5 passed, 0 failed"
