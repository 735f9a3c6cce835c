#!/usr/bin/env bash
# The real program on an X display (Xvfb) with "K4-Ctrl" on the fake K4 over
# TCP and the fake panadapter stream on the CAT port + 1. The window's
# "Pan A" button opens the stream's window, switching stream A on, and asks
# the radio at once and again a second later; pressed again it switches the
# stream off and closes the window 0.2 s later, and then asks the radio only
# a second later, not at once.
# Arguments: program, fakeradio, fakek4pan, screenreader.
set -uo pipefail
BIN="$1"
FAKE="$2"
PAN="$3"
READER="$4"
source "$(dirname "$0")/x_session.sh"
skip_without_accessibility_bus
in_x_session "$0" "$@"

MODEL="K4-Ctrl"
ADDRESS="00"
source "$(dirname "$0")/icom_program_env.sh"
icom_program_env
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
PAN_PID=""
trap '[ -n "$PAN_PID" ] && kill_child "$PAN_PID"; cleanup' EXIT
reader() { "$READER" "$@"; }

"$FAKE" --protocol k4 --tcp --state "$STATE" --log "$LOG" --control "$CONTROL" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the fake radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"
PORT="$(awk '/^ready/ {print $2}' "$HOME_DIR/fake.out")"
"$PAN" --port "$((PORT + 1))" --rate 10 >"$HOME_DIR/pan.out" 2>&1 &
PAN_PID=$!
wait_ready "the fake stream" grep -q '^ready' "$HOME_DIR/pan.out" || fail "the fake stream did not start"
printf '[General]\nTrxUseCat=true\nTrxName=K4-Ctrl\nTrxManufacturer=Elecraft\nTrxInterfaceIndex=1\nTrxTcpHost=127.0.0.1\nTrxTcpPort=%d\n' \
  "$PORT" > "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
WINDOW='\|K4 Control$'
has_window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }
wait_for 20 has_window "K4 Control" || fail "no K4 window: $(tail -5 "$HOME_DIR/program.log")"
# The window's start-up poll has reached the radio; the slow poll of the
# frequencies ("#FXT" its last) comes only a minute after the start.
wait_for 10 grep -qx '#SCL' "$LOG" || fail "the window's poll did not reach the radio"
polls() { grep -cx '#FXT' "$LOG"; }
more_polls() { [ "$(polls)" -ge "$1" ]; }
lines() { grep -c "^command $1" "$HOME_DIR/pan.out"; }

BEFORE="$(polls)"
wait_for 0 reader press "$WINDOW" "Pan A" || fail "no \"Pan A\" button: $(reader windows)"
wait_for 10 has_window "Panadapter VFO A" || fail "the button opened no panadapter window"
wait_for 5 grep -q '^command A1' "$HOME_DIR/pan.out" || fail "stream A was not switched on"
wait_for 5 more_polls "$((BEFORE + 2))" || fail "opening did not ask the radio at once and a second later"

BEFORE="$(polls)"
OFF="$(lines A0)"
gone() { ! has_window "Panadapter VFO A"; }
switched_off() { [ "$(lines A0)" -gt "$OFF" ]; }
wait_for 0 reader press "$WINDOW" "Pan A" || fail "the \"Pan A\" button could not be pressed again"
wait_for 5 switched_off || fail "stream A was not switched off"
wait_for 5 gone || fail "the panadapter window stayed open"
# Closed 0.2 s after the press: a poll of the press itself would be in by now.
[ "$(polls)" -eq "$BEFORE" ] || fail "closing asked the radio at once ($(($(polls) - BEFORE)) polls)"
wait_for 5 more_polls "$((BEFORE + 1))" || fail "closing did not ask the radio a second later"
echo "quit" >&3
echo "1 passed, 0 failed"
