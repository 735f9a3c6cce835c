#!/usr/bin/env bash
# Stations on one network: three network namespaces on a bridge of a fourth,
# private addresses, one real instance in each with its own home and session
# bus, on one X display. With "Accept stations of the local network" off
# nothing crosses; with it on, logbook and contest QSOs cross both ways live,
# contest QSOs, edits and deletions (made in the log table as an operator
# makes them) both ways live and by the catch-up after a restart; logbook
# deletions and edits (in the logging window) both ways live, and a logbook
# QSO logged while a station was away reaches it at its operator's request;
# a third computer outside the allowed list is refused. Rows are found in
# the tables by the QSO they show, through the screen reader. Everything the
# test makes it removes.
# Arguments: program, logbook template, contest log template, screenreader.
set -uo pipefail
BIN="$(realpath "$1")"
LOGBOOK_SQL="$2"
CONTEST_SQL="$3"
READER="$(realpath "$4")"
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/contest_log_table.sh"
skip_without ip sqlite3 python3 ss openbox
skip_without_accessibility_bus
if [ "$(id -u)" != 0 ]; then
  echo "skipped: network namespaces need root here"
  exit 0
fi
# One X display for all (its socket file reaches into every namespace).
in_x_session "$0" "$@"

TAG="tvk$$"
NS_BR="${TAG}br"
ROOT="$(mktemp -d)"
PIDS=()
NAMESPACES=()
# The program runs under its session-bus wrapper, not as a child of this
# shell: known by the number and start time it wrote (an exec keeps both).
program_of() {  # station: "pid start" of its program, when it is still that one
  local pid start
  read -r pid start 2>/dev/null <"$ROOT/$1/proc" || return 1
  running_as "$pid" "$start" && echo "$pid $start"
}
program_gone() { ! program_of "$1" >/dev/null; }
# Only what this test started is stopped: the programs first (their buses
# end with them), then the shells that started them. Other processes in the
# namespaces are none of its business.
cleanup() {
  local s p
  for s in A B C; do
    p="$(program_of "$s")" && kill_started -TERM $p
  done
  # One that does not end within its quit deadline is killed.
  for s in A B C; do
    try_for 30 program_gone "$s" || { p="$(program_of "$s")" && kill_started -KILL $p; }
  done
  for p in "${PIDS[@]}"; do kill_child "$p"; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null; done
  # The buses end with their programs; anything still there is told, not killed.
  for n in "${NAMESPACES[@]}"; do
    empty() { [ -z "$(ip netns pids "$1" 2>/dev/null)" ]; }
    try_for 30 empty "$n" || echo "left running in $n: $(ps -o pid=,args= -p "$(ip netns pids "$n" | paste -sd,)" | tr '\n' ';')"
    ip netns del "$n" 2>/dev/null
  done
  rm -rf "$ROOT"
}
trap cleanup EXIT
openbox >/dev/null 2>&1 &
PIDS+=($!)
fail() {
  local s w p c
  echo "FAILED: $*"
  [ -n "${SHOT_DIR:-}" ] && import -window root "$SHOT_DIR/failed-net.png"
  for s in A B C; do
    [ -f "$ROOT/$s/out.log" ] || continue
    echo "--- $s"
    tail -n 30 "$ROOT/$s/out.log"
    # What the station holds and shows, for the cause.
    echo "logbook: $(sqlite3 -cmd ".timeout 5000" "$ROOT/$s/Documents/$s.tavl" "select callsign from logbook order by datetime desc" 2>&1 | tr '\n' ' ')"
    echo "contest log: $(sqlite3 -cmd ".timeout 5000" "$ROOT/$s/Documents/$s.tvcl" "select callsign from logbook order by datetime" 2>&1 | tr '\n' ' ')"
    # A program that is still there but does not answer: where its threads wait.
    if p="$(program_of "$s")" && ! main_at "$s" --timeout 20 --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 &&
      command -v gdb >/dev/null; then
      echo "$s does not answer; its threads:"
      timeout 120 gdb -p "${p% *}" -batch -ex 'thread apply all bt' 2>/dev/null | grep -E '^(Thread|#)' | cut -c1-240
    fi
    [ -s "$ROOT/$s/exit" ] && echo "$s's program ended with status $(cat "$ROOT/$s/exit")"
    for c in "$ROOT/$s"/core*; do
      [ -f "$c" ] && command -v gdb >/dev/null || continue
      echo "$s left $c; its threads:"
      timeout 120 gdb -batch -ex 'thread apply all bt' "$BIN" "$c" 2>/dev/null | grep -E '^(Thread|#)' | cut -c1-240
    done
    [ -s "$ROOT/$s/pid" ] || continue
    for w in $(xdotool search --all --onlyvisible --pid "$(cat "$ROOT/$s/pid")" --name '' 2>/dev/null); do
      echo "window $w \"$(xdotool getwindowname "$w" 2>/dev/null)\" $(xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null)"
    done
  done
  echo "focus: $(xdotool getactivewindow 2>/dev/null)"
  exit 1
}

if ! ip netns add "$NS_BR" 2>/dev/null; then
  echo "skipped: network namespaces cannot be made here"
  exit 0
fi
NAMESPACES+=("$NS_BR")
ip -n "$NS_BR" link add br0 type bridge && ip -n "$NS_BR" link set br0 up || fail "the bridge"
declare -A ADDRESS=([A]=10.213.0.1 [B]=10.213.0.2 [C]=10.213.0.5)
for s in A B C; do
  ns="${TAG}${s,,}"
  ip netns add "$ns" || fail "namespace $ns"
  NAMESPACES+=("$ns")
  ip link add "${TAG}${s}0" netns "$ns" type veth peer name "${TAG}${s}1" netns "$NS_BR" || fail "veth of $s"
  ip -n "$NS_BR" link set "${TAG}${s}1" master br0 up || fail "bridge port of $s"
  ip -n "$ns" link set lo up
  ip -n "$ns" addr add "${ADDRESS[$s]}/24" dev "${TAG}${s}0"
  ip -n "$ns" link set "${TAG}${s}0" up
  # The broadcasts to 255.255.255.255 need a route; it ends at the bridge.
  ip -n "$ns" route add default dev "${TAG}${s}0" || fail "route of $s"
done

# The shipped ports of the logbook and contest links.
LOGBOOK_PORT=12060
CONTEST_PORT=12070

write_settings() {  # station, other station, on the LAN (true/false), allowed hosts (empty: the default), "once": Sync ticked for the logbook only
  # Only what the README tells an operator to set: the name, the local
  # network accepted, the station information and the listener on both
  # sides, and "sync" ticked for the other station. Hosts and ports are the
  # shipped defaults.
  local name="$1" other="$2" lan="$3" allowed="${4:-}" home="$ROOT/$1" contestSync=""
  mkdir -p "$home/.config/Tavrikon" "$home/Documents" "$home/run" && chmod 700 "$home/run"
  [ "${5:-}" = once ] || contestSync="${other}_${other}.tvcl=true
${other}_${other}.tvcl_PairedAddress=${ADDRESS[$other]}"
  cat > "$home/.config/Tavrikon/Tavrikon.conf" <<INI
[General]
LocalStationName=$name
NetworkServersOnLan=$lan
${allowed:+NetworkAllowedHosts=$allowed}
UdbN1mmInfoEnable=true
UdbN1mmTavrikEnable=true
${other}_${other}.tavl=true
${other}_${other}.tavl_PairedAddress=${ADDRESS[$other]}
C_UdbN1mmInfoEnable=true
C_UdbN1mmTavrikEnable=true
$contestSync
ContestLogFileUrlStringSecured=$home/Documents/$name.tvcl
WinContestOpen=${CONTEST_WINDOW:-true}
INI
}

start_station() {  # station
  local name="$1" home="$ROOT/$1" ns="${TAG}${1,,}"
  # Its end, and a core it leaves, tell why a station did not come up.
  rm -f "$home/bus" "$home/pid" "$home/proc" "$home/exit" "$home"/core*
  ip netns exec "$ns" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_RUNTIME_DIR="$home/run" XDG_DOCUMENTS_DIR="$home/Documents" XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 bash "$TVK_SESSION_BUS" -- bash -c 'cd "$1" && ulimit -c unlimited; "$2" "$3" & p=$!; read -r st </proc/$p/stat; f=(${st##*) })
      echo "$p ${f[19]}" > "$1/proc"; echo "$p" > "$1/pid"; echo "$DBUS_SESSION_BUS_ADDRESS" > "$1/bus"; wait "$p"; echo "$?" > "$1/exit"' _ "$home" "$BIN" \
    "$home/Documents/$name.tavl" >>"$home/out.log" 2>&1 &
  PIDS+=($!)
  eval "PID_$name=$!"
  wait_ready "station $name" main_at "$name" --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 \
    || fail "$name did not come up"
  if [ "${CONTEST_WINDOW:-true}" = true ]; then
    wait_ready "contest window of $name" contest_open "$name" || fail "the contest window of $name did not open"
  fi
  # Every start shows the note of the outdated country data, a few seconds
  # after the program answers and once the notes before it (the contest's
  # "Please note:", with the contest window) are put aside. Waited for here,
  # before any window is driven: come later, they take the focus from a
  # menu or a question the script is working.
  local kinds=(untitled)
  [ "${CONTEST_WINDOW:-true}" = true ] && kinds+=(titled)
  wait_for 0 start_notes_put_aside "$(cat "$home/pid")" "" "${kinds[@]}" ||
    fail "$name did not show the notes of its start (${kinds[*]})"
}

stop_station() {  # station: the program quits as on a log-out, then its bus goes
  local pid p
  eval "pid=\$PID_$1"
  rm -f "$ROOT/$1/pid"
  # Not a child of this shell: known by its number and start time.
  p="$(program_of "$1")" && kill_started -TERM $p
  wait_for 0 program_gone "$1" || fail "$1 did not quit"
  wait "$pid" 2>/dev/null
}

# at station command...: runs the command in the station's namespace on its session bus.
at() {
  local name="$1"
  shift
  [ -s "$ROOT/$name/bus" ] || return 1
  ip netns exec "${TAG}${name,,}" env DBUS_SESSION_BUS_ADDRESS="$(cat "$ROOT/$name/bus")" "$@"
}
# main_at / contest_at station gdbus-arguments...: a call to the station's logging or contest window.
main_at() { local n="$1"; shift; at "$n" gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
contest_at() { local n="$1"; shift; at "$n" gdbus call --session --dest org.tavrikon.Tavrikon --object-path /ContestWindow "$@"; }
# reader_at station args...: the screen reader on the station's session bus.
reader_at() { local n="$1"; shift; at "$n" "$READER" "$@"; }
contest_open() {
  contest_at "$1" --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.ContestWindow c_callsign >/dev/null 2>&1
}

log_qso() {  # station, call (logbook)
  local prop
  set_main() { main_at "$1" --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$2" "$3" >/dev/null; }
  set_main "$1" callsign "<'$2'>" || fail "callsign at $1"
  set_main "$1" frequency "<14025.0>" || fail "frequency at $1"
  set_main "$1" mode "<'CW'>" || fail "mode at $1"
  looked_up() { ! main_at "$1" --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow headingToCountry | grep -q '<0>'; }
  wait_for 0 looked_up "$1" || fail "$2 was not looked up at $1"
  main_at "$1" --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "logQSO at $1"
}

c_log_qso() {  # station, call (contest)
  # One QSO a second: the log table's rows follow the time order.
  sleep 1.1
  set_contest() { contest_at "$1" --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.ContestWindow "$2" "$3" >/dev/null; }
  set_contest "$1" c_frequency "<14025.0>" || fail "contest frequency at $1"
  set_contest "$1" c_mode "<'CW'>" || fail "contest mode at $1"
  set_contest "$1" c_callsign "<'$2'>" || fail "contest callsign at $1"
  set_contest "$1" c_rstRX "<'599'>" || fail "contest report at $1"
  contest_at "$1" --method org.tavrikon.Tavrikon.ContestWindow.c_logQSO >/dev/null || fail "c_logQSO at $1"
  has_contest_qso "$1" "$2" || fail "$2 was not logged at $1"
}

has_qso() { [ "$(sqlite3 -cmd ".timeout 5000" "$ROOT/$1/Documents/$1.tavl" "select count(*) from logbook where callsign = '$2'" 2>/dev/null)" = 1 ]; }
has_no_contest_qso() { [ "$(sqlite3 -cmd ".timeout 5000" "$ROOT/$1/Documents/$1.tvcl" "select count(*) from logbook where callsign = '$2'" 2>/dev/null)" = 0 ]; }
has_contest_qso() { [ "$(sqlite3 -cmd ".timeout 5000" "$ROOT/$1/Documents/$1.tvcl" "select count(*) from logbook where callsign = '$2'" 2>/dev/null)" = 1 ]; }
linked() {  # station: a contest and a logbook link are up from it
  at "$1" ss -tnH state established "( dport = :$CONTEST_PORT )" | grep -q . &&
    at "$1" ss -tnH state established "( dport = :$LOGBOOK_PORT )" | grep -q .
}

PASSED=0
pass() { PASSED=$((PASSED + 1)); echo "ok: $*"; }

# ---- the switch off: nothing crosses.
for s in A B; do write_settings "$s" "$([ "$s" = A ] && echo B || echo A)" false; make_logs "$s"; done
start_station A
start_station B
log_qso A JA1OFF
c_log_qso B DL2OFF
# Two beacon periods and more: a link would have formed by now.
sleep 20
has_qso B JA1OFF && fail "a logbook QSO crossed with the switch off"
has_contest_qso A DL2OFF && fail "a contest QSO crossed with the switch off"
linked A && fail "A linked to B with the switch off"
linked B && fail "B linked to A with the switch off"
pass "with the switch off nothing crosses"
stop_station A
stop_station B

# ---- the switch on: both ways, live.
for s in A B; do write_settings "$s" "$([ "$s" = A ] && echo B || echo A)" true; done
start_station A
start_station B
wait_for 0 linked A || fail "A did not link to B"
wait_for 0 linked B || fail "B did not link to A"
# What B logged while it could not be reached comes with the first catch-up.
wait_for 0 has_contest_qso A DL2OFF || fail "A did not catch up with what B logged before"
log_qso A JA1AAA
wait_for 0 has_qso B JA1AAA || fail "A's logbook QSO did not reach B"
log_qso B K1BBB
wait_for 0 has_qso A K1BBB || fail "B's logbook QSO did not reach A"
c_log_qso A G4AAA
wait_for 0 has_contest_qso B G4AAA || fail "A's contest QSO did not reach B"
c_log_qso B F5BBB
wait_for 0 has_contest_qso A F5BBB || fail "B's contest QSO did not reach A"
pass "logbook and contest QSOs cross both ways, live"

# ---- edits and deletions, as the operators make them in the log table.
place_contest_window A
place_contest_window B
delete_row B G4AAA
wait_for 0 has_no_contest_qso A G4AAA || fail "B's deletion of A's QSO did not reach A"
edit_row A F5BBB F5BBX
wait_for 0 has_contest_qso B F5BBX || fail "A's edit of B's QSO did not reach B"
has_no_contest_qso B F5BBB || fail "B kept the QSO as it was before A's edit"
pass "contest edits and deletions cross both ways, live"


# ---- catch-up: what one logs, edits or deletes while the other is away
# arrives when it is back.
stop_station B
c_log_qso A OK1AAA
edit_row A F5BBX F5BBY
start_station B
wait_for 0 has_contest_qso B OK1AAA || fail "B did not catch up with A's contest QSO"
wait_for 0 has_contest_qso B F5BBY || fail "B did not catch up with A's edit"
has_no_contest_qso B F5BBX || fail "B kept the QSO as it was before A's edit"
place_contest_window B
stop_station A
c_log_qso B SP1BBB
delete_row B DL2OFF
wait_for 0 has_no_contest_qso B DL2OFF || fail "B did not delete DL2OFF"
start_station A
wait_for 0 has_contest_qso A SP1BBB || fail "A did not catch up with B's contest QSO"
wait_for 0 has_no_contest_qso A DL2OFF || fail "A did not catch up with B's deletion"
pass "contest QSOs, edits and deletions cross both ways by catch-up"


# ---- logbook deletions, in the logging window (shown without the contest
# window). Its context menu ends with the deletion.
stop_station A
stop_station B
CONTEST_WINDOW=false
for s in A B; do write_settings "$s" "$([ "$s" = A ] && echo B || echo A)" true; done
start_station A
start_station B
logbook_linked() { at "$1" ss -tnH state established "( dport = :$LOGBOOK_PORT )" | grep -q .; }
wait_for 0 logbook_linked A || fail "A did not link to B again"
wait_for 0 logbook_linked B || fail "B did not link to A again"
delete_logbook_row() {  # station, call
  local w
  w="$(window_of "$1" "$1\.tavl")"
  [ -n "$w" ] || fail "no logging window of $1"
  xdotool windowmove --sync "$w" 0 0 windowsize --sync "$w" 1200 900 >/dev/null 2>&1
  focus_on "$1" "$1\.tavl"
  menu_of_row "$1" "$w" "\\|.*$1\\.tavl" "$2"
  send_keys "$w" Up Return || fail "the logging window of $1 lost the focus while its menu was open"
  focus_on "$1" '^Tavrikon$'
  send_keys "$FOCUSED" Return || fail "the question of $1 lost the focus"
}
has_no_qso() { [ "$(sqlite3 -cmd ".timeout 5000" "$ROOT/$1/Documents/$1.tavl" "select count(*) from logbook where callsign = '$2'" 2>/dev/null)" = 0 ]; }
# Logbook catch-up is the operator's request: B was away while A logged.
stop_station B
log_qso A JA1CUP
start_station B
wait_for 0 logbook_linked B || fail "B did not link to A after its restart"
# A links to B again at B's next check-in: live pushes of B's reach A from then on.
wait_for 0 logbook_linked A || fail "A did not link to B after B's restart"
request_new_qsos() {  # station, other station: "Request new QSOs" on the other's row of its network window
  local w
  w="$(window_of "$1" " Network status$")"
  [ -n "$w" ] || fail "no network window of $1"
  xdotool windowmove --sync "$w" 0 0 windowsize --sync "$w" 1200 600 >/dev/null 2>&1
  focus_on "$1" " Network status$"
  menu_of_row "$1" "$w" "\\|.* Network status$" "$2"
  send_keys "$w" Down Return || fail "the network window of $1 lost the focus while its menu was open"
}
request_new_qsos B A
wait_for 0 has_qso B JA1CUP || fail "B's request did not bring the logbook QSO A logged while B was away"
pass "a logbook QSO reaches a station that was away, at its request"
delete_logbook_row B JA1AAA
wait_for 0 has_no_qso B JA1AAA || fail "B did not delete JA1AAA from its logbook"
wait_for 0 has_no_qso A JA1AAA || fail "B's logbook deletion of A's QSO did not reach A"
delete_logbook_row A K1BBB
wait_for 0 has_no_qso A K1BBB || fail "A did not delete K1BBB from its logbook"
wait_for 0 has_no_qso B K1BBB || fail "A's logbook deletion of B's QSO did not reach B"
pass "logbook deletions cross both ways, live"
# Edits in the logging window's edit window (QSO menu, its first item); the
# edit travels as the old QSO deleted and the new one logged.
edit_logbook_row() {  # station, call, field (call or note), new text
  local w e x y end
  case "$3" in
    call) x=640 y=22 ;;
    note) x=284 y=415 ;;
  esac
  w="$(window_of "$1" "$1\.tavl")"
  [ -n "$w" ] || fail "no logging window of $1"
  xdotool windowmove --sync "$w" 0 0 windowsize --sync "$w" 1200 900 >/dev/null 2>&1
  focus_on "$1" "$1\.tavl"
  # The program takes each click before the keys that follow it. A table
  # that reloads between the look and the click may select another row:
  # the row is looked for again.
  end=$((SECONDS + TVK_WAIT_FLOOR))
  while :; do
    wait_for 0 cell_point "$1" "$w" "\\|.*$1\\.tavl" "$2" || fail "no row of $1 shows $2"
    CLICKED="$CELL_POINT"
    xdotool mousemove --window "$w" $CLICKED click 1
    try_for 5 clicked_row "$1" "$w" "\\|.*$1\\.tavl" "$2" && break
    [ "$SECONDS" -lt "$end" ] || fail "the row of $2 at $1 could not be selected"
  done
  send_keys "$w" alt+s || fail "the logging window of $1 lost the focus"
  wait_for 0 menu_open "$1" || fail "the QSO menu of $1 did not open"
  sleep 0.1
  send_keys "$w" Return || fail "the logging window of $1 lost the focus while its menu was open"
  focus_on "$1" '^Edit QSO$'
  e="$FOCUSED"
  xdotool mousemove --window "$e" "$x" "$y" click 1
  send_keys "$e" ctrl+a || fail "the edit window of $1 lost the focus"
  send_text "$e" "$4" || fail "the edit window of $1 lost the focus"
  send_keys "$e" Return || fail "the edit window of $1 lost the focus"
  edit_closed() { [ -z "$(window_of "$1" '^Edit QSO$')" ]; }
  wait_for 0 edit_closed "$1" || fail "the edit window of $1 stayed open"
}
note_is() { [ "$(sqlite3 -cmd ".timeout 5000" "$ROOT/$1/Documents/$1.tavl" "select note from logbook where callsign = '$2'" 2>/dev/null)" = "$3" ]; }
edit_logbook_row A JA1CUP call JA1CUQ
wait_for 0 has_qso A JA1CUQ || fail "A did not store its edit of JA1CUP"
wait_for 0 has_qso B JA1CUQ || fail "A's logbook edit did not reach B"
has_no_qso B JA1CUP || fail "B kept the QSO as it was before A's edit"
edit_logbook_row B JA1CUQ call JA1CUR
wait_for 0 has_qso B JA1CUR || fail "B did not store its edit of JA1CUQ"
wait_for 0 has_qso A JA1CUR || fail "B's logbook edit did not reach A"
has_no_qso A JA1CUQ || fail "A kept the QSO as it was before B's edit"
# An edit that keeps call, time, band and mode: the peer's deletion of the old
# version must not come back and take the QSO from the station that edited it.
edit_logbook_row A JA1CUR note BURO
wait_for 0 note_is B JA1CUR BURO || fail "A's edit of a note did not reach B"
# B's pushes keep their order: a deletion sent back would come before this QSO.
log_qso B K1LAST
wait_for 0 has_qso A K1LAST || fail "B's logbook QSO did not reach A"
has_qso A JA1CUR && note_is A JA1CUR BURO || fail "A lost its edited QSO"
has_qso B JA1CUR || fail "B holds the QSO A edited more than once"
pass "logbook edits cross both ways, live"
stop_station B
stop_station A
CONTEST_WINDOW=true

# ---- Sync ticked once per station, for its logbook: the contest link, which
# may beacon first, follows it and contest QSOs cross both ways.
for s in A B; do write_settings "$s" "$([ "$s" = A ] && echo B || echo A)" true "" once; done
start_station A
start_station B
wait_for 0 linked A || fail "A did not link to B with Sync ticked once"
wait_for 0 linked B || fail "B did not link to A with Sync ticked once"
c_log_qso B JA1ONE
wait_for 0 has_contest_qso A JA1ONE || fail "B's contest QSO did not reach A, which ticked Sync once"
c_log_qso A VK2ONE
wait_for 0 has_contest_qso B VK2ONE || fail "A's contest QSO did not reach B, which ticked Sync once"
pass "with Sync ticked once contest QSOs cross both ways"
stop_station B
stop_station A

# A takes only its own two addresses' block, as its operator lists it.
write_settings A B true 10.213.0.0/30
start_station A

# ---- a computer outside the allowed list is refused, and that is said.
write_settings C A true
make_logs C
start_station C
# A's server closes a link from C at once (the status line that says so is
# checked where the listener and the server are tested on their own).
refused() {
  ip netns exec "${TAG}c" python3 - "${ADDRESS[A]}" "$1" <<'PY'
import socket, sys
s = socket.create_connection((sys.argv[1], int(sys.argv[2])), timeout=10)
s.settimeout(10)
try:
    s.sendall(b"GetNewQsos*")
    sys.exit(0 if s.recv(100) == b"" else 1)
except (ConnectionResetError, BrokenPipeError):
    sys.exit(0)
PY
}
refused "$CONTEST_PORT" || fail "A's contest server took a link from C"
refused "$LOGBOOK_PORT" || fail "A's logbook server took a link from C"
c_log_qso C EA1CCC
sleep 10
has_contest_qso A EA1CCC && fail "a QSO of the refused station C reached A"
pass "a station outside the allowed list is refused"

echo "$PASSED passed, 0 failed"
