#!/usr/bin/env bash
# The real program on an X display (Xvfb with openbox) with an IC-7300 on
# radio 1 and another on radio 2, each on a fake radio of its own. Both
# control windows keep their quick memories under one key: a memory added
# in each window, one after the other, must be in both windows' tables and
# both in the settings, not only the one stored last.
# Arguments: program, fakeradio, screenreader, logbook template.
set -uo pipefail
BIN="$1"
FAKE="$2"
READER="$3"
TEMPLATE="$4"
MODEL=IC-7300-Ctrl
ADDRESS=94
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox xprop
skip_without_accessibility_bus
X_SCREEN=2400x1300 in_x_session "$0" "$@"
source "$(dirname "$0")/icom_program_env.sh"
two_icom_radios_under_openbox

new_logbook
start_fake_radio --full IC-7300
CONTROL_2="$HOME_DIR/radio-2.ctl"
mkfifo "$CONTROL_2"
"$FAKE" --protocol civ --address "$ADDRESS" --full IC-7300 --link "$CAT_LINK_2" --state "$HOME_DIR/radio-2.json" \
  --control "$CONTROL_2" >"$HOME_DIR/fake-2.out" 2>&1 &
FAKE_2_PID=$!
exec 4>"$CONTROL_2"
wait_ready "the second fake radio" grep -q '^ready' "$HOME_DIR/fake-2.out" || fail "the second fakeradio did not start"
echo "dial 7001" >&3
echo "dial 14002" >&4

"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
wait_for 0 reader press '^alert' 'Maybe later' || fail "no country-data note: $(reader windows)"
two_windows() {
  mapfile -t WINDOWS < <(xdotool search --onlyvisible --name '^IC-7300 Control$' 2>/dev/null)
  [ "${#WINDOWS[@]}" -eq 2 ]
}
wait_for 20 two_windows || fail "not two IC-7300 control windows: $(reader windows)"
# Side by side: the second one right of the first.
xdotool windowmove "${WINDOWS[0]}" 0 0 windowmove "${WINDOWS[1]}" 1200 0
origin() {  # window; sets OX OY
  eval "$(xdotool getwindowgeometry --shell "$1")"
  OX="$X" OY="$Y"
}
side_by_side() { origin "${WINDOWS[1]}" && [ "$OX" -ge 1000 ]; }
wait_for 0 side_by_side || fail "the second window was not moved aside"
shows() { reader place '\|IC-7300 Control$' "$1" >/dev/null; }
# The add key of the window the screen reader finds first, and where the
# other window's key is: the windows are laid out alike.
add_key() {
  local box
  box="$(reader place '\|IC-7300 Control$' '+')" || return 1
  read -r AX AY AW AH <<<"$box"
  AX=$((AX + AW / 2)) AY=$((AY + AH / 2))
}
wait_for 0 add_key || fail "no add key in the control windows"
origin "${WINDOWS[0]}"
FIRST_X="$OX" FIRST_Y="$OY"
origin "${WINDOWS[1]}"
if [ "$AX" -ge "$OX" ]; then  # the reader's first window is the right-hand one
  OTHER_X=$((AX - OX + FIRST_X)) OTHER_Y=$((AY - OY + FIRST_Y)) FIRST="${WINDOWS[1]}" OTHER="${WINDOWS[0]}"
else
  OTHER_X=$((AX - FIRST_X + OX)) OTHER_Y=$((AY - FIRST_Y + OY)) FIRST="${WINDOWS[0]}" OTHER="${WINDOWS[1]}"
fi
stored() {
  python3 - "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf" "$1" <<'PY'
import sys
text = open(sys.argv[1], 'rb').read().decode('latin1')
lines = [l for l in text.splitlines() if l.startswith('TrxMemoriesData_7k3new=')]
sys.exit(0 if lines and lines[0].count('plist00') == int(sys.argv[2]) else 1)
PY
}
wait_focus "$FIRST" || fail "the first control window did not take the focus"
xdotool mousemove "$AX" "$AY" click 1
wait_for 0 stored 1 || fail "the first window's quick memory was not stored"
wait_focus "$OTHER" || fail "the second control window did not take the focus"
xdotool mousemove "$OTHER_X" "$OTHER_Y" click 1
wait_for 0 stored 2 || fail "one window's store dropped the other's quick memory"
both_shown() { shows "7,001.000" && shows "14,002.000"; }
wait_for 0 both_shown || fail "the window does not show both quick memories"
echo "quit" >&3
echo "quit" >&4
echo "1 passed, 0 failed"
