#!/usr/bin/env bash
# The real program on an X display with two TCI radios (fake radios behind
# WebSockets on 127.0.0.1) and the spots-to-TCI window open from the last
# quit: WSJT-X decodes reach both panoramas as SPOT commands at the signal's
# own frequency, radio 1 first; a logged QSO removes its call from both; a
# class set to "Don't send" sends nothing; with the contest tab chosen the
# logbook's spots stay off; radio 2 going away leaves radio 1 served; once
# the window is closed nothing more is sent.
set -uo pipefail
BIN="$1"
FAKE="$2"
TEMPLATE="$3"
source "$(dirname "$0")/x_session.sh"
in_x_session "$0" "$@"
skip_without python3 sqlite3 openbox

HOME_DIR="$(mktemp -d)"
PID=""
FAKE1=""
FAKE2=""
OPENBOX_PID=""
cleanup() {
  for p in $PID $FAKE1 $FAKE2 $OPENBOX_PID; do kill_child "$p" && wait "$p" 2>/dev/null; done
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for n in 1 2; do echo "--- radio $n:"; tail -20 "$HOME_DIR/radio$n.log" 2>/dev/null; done
  echo "--- program:"; tail -20 "$HOME_DIR/program.log" 2>/dev/null
  exit 1
}
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
       XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run" QT_QPA_PLATFORM=xcb \
       QT_FORCE_STDERR_LOGGING=1
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Tavrikon" "$HOME_DIR/Documents" && chmod 700 "$XDG_RUNTIME_DIR"
LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
sqlite3 "$LOGBOOK" < "$TEMPLATE" || fail "logbook from the template"

start_tci() {  # number
  mkfifo "$HOME_DIR/radio$1.ctl"
  "$FAKE" --protocol tci --websocket --log "$HOME_DIR/radio$1.log" --state "$HOME_DIR/radio$1.json" \
    --control "$HOME_DIR/radio$1.ctl" >"$HOME_DIR/fake$1.out" 2>&1 &
  eval "FAKE$1=$!"
  exec {fd}>"$HOME_DIR/radio$1.ctl"
  wait_ready "TCI radio $1" grep -q '^ready' "$HOME_DIR/fake$1.out" || fail "fake TCI radio $1 did not start"
}
start_tci 1
start_tci 2
PORT1="$(sed -n 's/^ready //p' "$HOME_DIR/fake1.out")"
PORT2="$(sed -n 's/^ready //p' "$HOME_DIR/fake2.out")"
WSJT_PORT="$(free_port)"
{
  printf '[General]\n'
  for n in 1 2; do
    s=""; [ "$n" = 2 ] && s="_2"
    port="PORT$n"
    printf 'TrxUseCat%s=true\nTrxName%s=Expert El. TCI\nTrxManufacturer%s=Expert Electronics\n' "$s" "$s" "$s"
    printf 'TrxInterfaceIndex%s=4\nTrxTcpHost%s=127.0.0.1\nTrxTcpPort%s=%s\n' "$s" "$s" "$s" "${!port}"
  done
  # Logbook class 3 (entity not confirmed in this mode) is not forwarded.
  printf 'WinSpot2SunWasOpen=true\nSunSelectedTabIdx=0\nSunSpotPriorityIdx_13=1\n'
  printf 'UdbWsjtFillDx=true\nUdpWjstPort=%s\n' "$WSJT_PORT"
} > "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"

openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX_PID=$!

"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
find_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
spots_window() { WIN="$(find_named "Spots to TCI")" && [ -n "$WIN" ]; }
wait_for 20 spots_window || fail "the window open at the last quit did not come back"
connected() { grep -q '^VFO:0,0' "$HOME_DIR/radio$1.log" 2>/dev/null; }
wait_for 20 connected 1 || fail "radio 1 not polled"
wait_for 20 connected 2 || fail "radio 2 not polled"
# The country data's note of every start is put aside before any click or
# key: shown late on a loaded machine, it would be taken for the pop-up and
# get the pop-up's keys.
wait_for 0 start_notes_put_aside "$PID" "" untitled || fail "the start's country-data note did not come"

shot() { [ -n "${TAVRIKON_SCREENSHOTS:-}" ] && import -window "$WIN" "$TAVRIKON_SCREENSHOTS/$1.png"; }
# The window comes back with the choice stored: class 3 "Don't send".
shot spot2tci-start


decodes() { python3 "$(dirname "$0")/wsjtx_decodes.py" "$WSJT_PORT" "$@"; }
sent() { grep -c "^$2" "$HOME_DIR/radio$1.log" 2>/dev/null; }
has_sent() { [ "$(sent "$1" "$2")" -ge 1 ]; }
both_sent() { has_sent 1 "$1" && has_sent 2 "$1"; }
must_arrive() {  # text, what
  wait_for 20 both_sent "$1" || fail "not on both radios: $2 ($1)"
}
not_sent() {  # text, what
  if [ "$(sent 1 "$1")" != 0 ] || [ "$(sent 2 "$1")" != 0 ]; then fail "sent: $2 ($1)"; fi
}

# A decode is sent at dial + audio offset in Hz; USB from 11 MHz up, LSB below.
decodes DL1ABC@14075.2 JA1XYZ@7074.9
must_arrive "SPOT:DL1ABC,USB,14075200,31487,CQ DL1ABC JO62 1500Hz -5dB" "a 20 m decode"
must_arrive "SPOT:JA1XYZ,LSB,7074900,31487,CQ JA1XYZ JO62 1500Hz -5dB" "a 40 m decode"

# A QSO logged: its call leaves both panoramas.
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }
log_qso() {  # call, kHz
  set_prop callsign "<'$1'>" >/dev/null && set_prop frequency "<$2>" >/dev/null && set_prop mode "<'FT8'>" >/dev/null &&
    call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null
}
log_qso DL1ABC 14075.2 || fail "logging DL1ABC"
must_arrive "SPOT_DELETE:DL1ABC$" "the logged call's removal"

# Worked before outranks the unconfirmed entity: with class 5 set to
# "Don't send" in the window, DL1ABC stays off while JA1XYZ still goes.
# The pop-up opened with a click, its item chosen with the keys, as an operator does.
wait_focus "$WIN" || fail "the window does not take the focus; the program's notes: $(for w in $(program_notes "$PID" ""); do xprop -id "$w" WM_NAME; done | tr '\n' ' ')"
# The keys go once the pop-up's list is seen open (a loaded machine opens
# it late, and keys before it would reach the window behind).
shown() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | sort; }
before="$(shown)"
xdotool mousemove --window "$WIN" 226 188 click 1
list_open() { [ -n "$(comm -13 <(echo "$before") <(shown))" ]; }
wait_for 0 list_open || fail "the class 5 pop-up did not open"
xdotool key --clearmodifiers Down Return
stored_choice() { grep -q '^SunSpotPriorityIdx_15=1$' "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"; }
wait_for 20 stored_choice || fail "class 5 not stored as \"Don't send\""
shot spot2tci-class5-off
decodes DL1ABC@14076.0 JA1XYZ@7075.5
must_arrive "SPOT:JA1XYZ,LSB,7075500," "a decode of an unworked station"
not_sent "SPOT:DL1ABC,USB,14076000," "a worked-before station with class 5 off"

# The contest tab chosen: the logbook's spots and QSOs send nothing.
xdotool mousemove --window "$WIN" 128 23 click 1
decodes K1TTT@14030.0
log_qso K1TTT 14030.0 || fail "logging K1TTT"
# Back on the logbook tab a later decode arrives: the earlier ones were taken in by then.
xdotool mousemove --window "$WIN" 45 23 click 1
decodes VK2AB@14033.7
must_arrive "SPOT:VK2AB,USB,14033700," "a decode after the logbook tab came back"
not_sent "SPOT:K1TTT" "a logbook spot while the contest tab was chosen"
not_sent "SPOT_DELETE:K1TTT" "a logbook QSO while the contest tab was chosen"

# Radio 2 goes away: radio 1 is still served, twice in a row.
kill_child "$FAKE2" && wait "$FAKE2" 2>/dev/null
FAKE2=""
decodes ZL1AA@14034.1
wait_for 20 has_sent 1 "SPOT:ZL1AA,USB,14034100," || fail "radio 1 not served once radio 2 went"
decodes PY2XX@14041.2
wait_for 20 has_sent 1 "SPOT:PY2XX,USB,14041200," || fail "radio 1 not served the second time"
kill -0 "$PID" 2>/dev/null || fail "the program ended"

# Closed: the tab is kept for next time and nothing more is forwarded.
close_window "$WIN" || fail "closing the window"
closed() { window_unmapped "$WIN"; }
wait_for 20 closed || fail "the window did not close"
decodes 3Y0J@14046.5
log_qso PY2XX 14041.2 || fail "logging PY2XX"
# Nothing to wait for: the listener hands a decode on within a fraction of a second.
sleep 3
if has_sent 1 "SPOT:3Y0J" || has_sent 1 "SPOT_DELETE:PY2XX"; then fail "forwarded with the window closed"; fi
kill -0 "$PID" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
