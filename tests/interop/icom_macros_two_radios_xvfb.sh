#!/usr/bin/env bash
# The real program on an X display (Xvfb with openbox) with an IC-7300 on
# radio 1 and another on radio 2, each on a fake radio of its own. Both
# control windows keep their macros under one key: a title given in one
# window's macro editor and then another in the other window's editor must
# both be kept. A macro typed in lower case with a comma too many still
# reaches the radio from its key.
# Arguments: program, fakeradio, screenreader, logbook template.
set -uo pipefail
BIN="$1"
FAKE="$2"
READER="$3"
TEMPLATE="$4"
MODEL=IC-7300-Ctrl
ADDRESS=94
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox xprop python3
skip_without_accessibility_bus
X_SCREEN=2400x1300 in_x_session "$0" "$@"
source "$(dirname "$0")/icom_program_env.sh"
two_icom_radios_under_openbox

new_logbook
start_fake_radio --full IC-7300 --log "$LOG"
CONTROL_2="$HOME_DIR/radio-2.ctl"
mkfifo "$CONTROL_2"
"$FAKE" --protocol civ --address "$ADDRESS" --full IC-7300 --link "$CAT_LINK_2" --state "$HOME_DIR/radio-2.json" \
  --log "$HOME_DIR/radio-2.log" --control "$CONTROL_2" >"$HOME_DIR/fake-2.out" 2>&1 &
FAKE_2_PID=$!
exec 4>"$CONTROL_2"
wait_ready "the second fake radio" grep -q '^ready' "$HOME_DIR/fake-2.out" || fail "the second fakeradio did not start"

"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
wait_for 0 reader press '^alert' 'Maybe later' || fail "no country-data note: $(reader windows)"
two_windows() {
  mapfile -t WINDOWS < <(xdotool search --onlyvisible --name '^IC-7300 Control$' 2>/dev/null)
  [ "${#WINDOWS[@]}" -eq 2 ]
}
wait_for 20 two_windows || fail "not two IC-7300 control windows: $(reader windows)"
xdotool windowmove "${WINDOWS[0]}" 0 0 windowmove "${WINDOWS[1]}" 1200 0
origin() {  # window; sets OX OY
  eval "$(xdotool getwindowgeometry --shell "$1")"
  OX="$X" OY="$Y"
}
side_by_side() { origin "${WINDOWS[1]}" && [ "$OX" -ge 1000 ]; }
wait_for 0 side_by_side || fail "the second window was not moved aside"
# The macro editor key of the window the screen reader finds first, and
# where the other window's key is: the windows are laid out alike.
edit_key() {
  local box
  box="$(reader place '\|IC-7300 Control$' 'Edit…')" || return 1
  read -r EX EY EW EH <<<"$box"
  EX=$((EX + EW / 2)) EY=$((EY + EH / 2))
}
wait_for 0 edit_key || fail "no macro editor key in the control windows"
origin "${WINDOWS[0]}"
FIRST_X="$OX" FIRST_Y="$OY"
origin "${WINDOWS[1]}"
if [ "$EX" -ge "$OX" ]; then
  OTHER_X=$((EX - OX + FIRST_X)) OTHER_Y=$((EY - OY + FIRST_Y)) FIRST="${WINDOWS[1]}" OTHER="${WINDOWS[0]}"
else
  OTHER_X=$((EX - FIRST_X + OX)) OTHER_Y=$((EY - FIRST_Y + OY)) FIRST="${WINDOWS[0]}" OTHER="${WINDOWS[1]}"
fi
editor() { DLG="$(xdotool search --onlyvisible --name '^Macros$' 2>/dev/null | head -1)"; [ -n "$DLG" ]; }
# window, key x, key y, title, keys before it, [command]: the editor opened
# with a click on its key, the title typed where the keys lead from the
# first title field (and the command in the field after it), and the editor
# closed with Escape (which keeps what was typed).
give_title() {
  wait_focus "$1" || fail "the control window did not take the focus"
  xdotool mousemove "$2" "$3" click 1
  wait_for 0 editor || fail "no macro editor came"
  if [ -n "$5" ]; then send_keys "$DLG" $5 || fail "the macro editor did not take the focus"; fi
  send_text "$DLG" "$4" || fail "the macro editor did not take the focus"
  if [ -n "${6:-}" ]; then
    send_keys "$DLG" Tab && send_text "$DLG" "$6" || fail "the macro editor did not take the focus"
  fi
  send_keys "$DLG" Escape || fail "the macro editor did not take the focus"
  wait_for 0 window_unmapped "$DLG" || fail "the macro editor stayed open"
}
stored_titles() {  # the first two titles kept in the settings, one a line
  python3 - "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf" <<'PY'
import re, sys
text = open(sys.argv[1], 'rb').read().decode('latin1')
lines = [l for l in text.splitlines() if l.startswith('IC7300MacrosData=')]
if not lines:
    sys.exit(1)
v = lines[0].split('=', 1)[1].replace('\\0', '')
v = re.sub(r'\\x([0-9a-fA-F]{1,4})', lambda m: chr(int(m.group(1), 16)), v)
print('Alpha' in v and 'Beta' in v)
PY
}
kept() { [ "$(stored_titles)" = True ]; }
give_title "$FIRST" "$EX" "$EY" Alpha "" "fe fe 94 e0 19 00 fd,"
give_title "$OTHER" "$OTHER_X" "$OTHER_Y" Beta "Tab Tab"
wait_for 0 kept || fail "one window's editor dropped the other's macro title: $(grep IC7300MacrosData "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf" | head -c 400)"
sent() { grep -qx '19 00' "$LOG" "$HOME_DIR/radio-2.log" 2>/dev/null; }
wait_for 0 reader press '\|IC-7300 Control$' 'Alpha' || fail "no macro key titled Alpha"
wait_for 0 sent || fail "the macro did not reach the radio"
echo "quit" >&3
echo "quit" >&4
echo "1 passed, 0 failed"
