#!/usr/bin/env bash
# The real program on an Icom radio on the network (fakeicomnet on a
# loopback address of its own), on a session whose credential service is on
# the bus but refuses everything (tests/support/session_bus.sh): the
# password an older version left in the settings leaves the file and serves
# the run. The program follows the dial over the LAN; after Transceiver ▸
# Reset Radio 1 it logs in again with the password it kept and follows the
# dial once more.
set -uo pipefail
BIN="$1"
FAKE="$2"
TABLE="$3"
source "$(dirname "$0")/x_session.sh"
in_x_session "$0" "$@"

source "$(dirname "$0")/icom_program_env.sh"
MODEL=IC-7300 ADDRESS=94
icom_program_env
export QT_QPA_PLATFORM=xcb

"$FAKE" --table "$TABLE" --user op --password secret --control "$CONTROL" --log "$LOG" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the network radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeicomnet did not start"
read -r _ CONTROL_PORT SERIAL_PORT AUDIO_PORT <"$HOME_DIR/fake.out"
{
  printf '[General]\nTrxUseCat=true\nTrxName=IC-7300\nTrxManufacturer=Icom\nTrxInterfaceIndex=5\nIcomAddress=148\n'
  printf 'TrxIcomServerHost=127.0.0.2\nTrxIcomServerUserName=op\nTrxIcomServerPassword=%s\n' "$(printf secret | base64)"
  printf 'TrxIcomServeControlPort=%s\nTrxIcomServeSerialPort=%s\nTrxIcomServeAudioPort=%s\n' \
    "$CONTROL_PORT" "$SERIAL_PORT" "$AUDIO_PORT"
} >"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

has_frequency() {
  call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null |
    grep -q "$1"
}
echo "dial 7030.5" >&3
wait_for 20 has_frequency "7030.5" || fail "the program did not follow the radio over the LAN"
grep -q '^TrxIcomServerPassword' "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf" &&
  fail "the password stayed in the settings file"

# The logging window: of that title, and no dialog (the question at start has it too).
find_main() {
  local w
  MAIN=""
  for w in $(xdotool search --all --onlyvisible --pid "$PID" --name '^Tavrikon$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG || { MAIN="$w"; break; }
  done
  [ -n "$MAIN" ]
}
wait_for 20 find_main || fail "no main window"
# The rebuilt link calls the radio anew: a second are-you-there on the control port.
called_again() { grep -q '^control .* areYouThere=[2-9]' "$LOG"; }
followed_again() { called_again && has_frequency "10100"; }
# Two modal notes come at every start here, one after the other: "No open
# log file!" (this home has no logbook) and, 3 s after the start, the
# question about old reference data. Both are put aside (Escape, once each,
# the going waited for) before the menu is used: the second, coming while
# the menu is open, closes it and takes the key meant for its item.
put_aside_coming_bare "$PID" "$MAIN" 2 || fail "the notes of the start were not put aside"
# Transceiver ▸ Reset Radio 1, its first item: the menu waited for before
# the item is chosen.
open_menu_bare "$PID" "$MAIN" alt+r || fail "Alt+R opened no Transceiver menu"
xdotool key Return
echo "dial 10100" >&3
wait_for 20 followed_again || fail "after Reset Radio 1 the program did not follow the radio again: $(tail -5 "$HOME_DIR/program.log")"
echo "quit" >&3
echo "1 passed, 0 failed"
