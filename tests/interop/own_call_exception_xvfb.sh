#!/usr/bin/env bash
# The own-call exceptions of the preferences, in the real program on an X
# display with openbox, typed with xdotool: a call typed into the logging
# window resolves to its country; the operator then assigns that call to
# Monaco (3A) for today on the exceptions page, with a one-letter call
# refused first, and saves. The same call typed again now shows Monaco: the
# answer the program kept for the call from before the Save is not used.
# Windows, fields and buttons are found over the accessibility bus (the
# screen reader of tests/support/screen); the keys go in through xdotool.
# With TAVRIKON_SCREENSHOTS=<folder> the windows are kept there as PNGs.
set -uo pipefail
BIN="$1"
READER="$2"
source "$(dirname "$0")/x_session.sh"
skip_without xprop openbox
skip_without_accessibility_bus
X_SCREEN="${X_SCREEN:-1366x768}" in_x_session "$0" "$@"

source "$(dirname "$0")/operator_at_x.sh"
openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX=$!
trap 'kill_child "$OPENBOX"; cleanup' EXIT
LOGBOOK="$HOME_DIR/Documents/w1aw.tavl"
EXCEPTIONS="$XDG_DATA_HOME/Tavrikon/Own_Callsign_Exception.data"

answer_alert() {  # text in the alert, button
  wait_for 120 shows "$ALERT" "$1" || fail "no alert saying \"$1\": $(reader windows)"
  reader press "$ALERT" "$2" || fail "the alert \"$1\" has no \"$2\""
  wait_for 120 no_window "$ALERT" || fail "the alert \"$1\" stayed"
}
prefs_open() {
  reader menu "$MAIN" 'Preferences...' || fail "no Preferences menu item"
  wait_for 120 quiet reader place "$PREFS" Save || fail "the preferences did not open"
}
prefs_save() {
  reader press "$PREFS" 'Save' || fail "no Save button"
  wait_for 120 no_window "$PREFS" || fail "the preferences did not close"
}
# A click in the middle of the box the screen reader gives (x y width height).
click_box() {  # x y width height
  xdotool mousemove "$(($1 + $3 / 2))" "$(($2 + $4 / 2))" click 1
}
# The entity line of the logging window for the call typed there.
entity_after_call() {  # call, country text
  main_type Callsign "$1"
  main_type Note x  # the call field is left
  wait_for 120 shows "$MAIN" "$2" || fail "$1 does not show $2: $(reader texts "$MAIN" | grep -i ', ..$' | head -3)"
}

start_program
answer_alert 'No open log file!' 'OK'
wait_for 120 shows "$ALERT" 'outdated' || fail "no alert about the outdated country data"
wait_for 120 focus_dialog || fail "the country-data alert did not take the focus"
xdotool key Return  # the safe answer: nothing is downloaded
wait_for 120 no_window "$ALERT" || fail "Return left the country-data alert open"

# ---- a logbook, then a call the country database puts in Germany.
prefs_open
reader press "$PREFS" 'New Logbook...' || fail "no button for a new logbook"
file_dialog_type 'Select the location and a logbook filename' "${LOGBOOK%.tavl}" || fail "no dialog for the new logbook"
xdotool key Return
wait_for 120 quiet grep -q "w1aw.tavl" "$SETTINGS" || fail "the new logbook is not the one in use"
prefs_type Callsign w1aw
prefs_type Locator fn31pr
prefs_type Callsign w1aw
prefs_save
entity_after_call dl7qq 'Germany'

# ---- the exceptions page: Ctrl+Tab from the station page (the page saved last).
prefs_open
prefs_leave_to Callsign
wait_for 120 field_focused "$PREFS" Callsign '^Preferences$' || fail "the own call field did not take the focus"
for _ in 1 2 3; do xdotool key --clearmodifiers ctrl+Tab; done
wait_for 120 quiet reader place "$PREFS" 'Add' || fail "the exceptions page is not shown"
shot exceptions-page '^Preferences$'
COMBO="$(reader place "$PREFS" '##')" || fail "no entity pop-up showing ##"
read -r cx cy cw ch <<<"$COMBO"
# The call field lies left of the entity pop-up, on its row.
xdotool mousemove "$((cx - 60))" "$((cy + ch / 2))" click 1
xdotool type --delay 40 k
reader press "$PREFS" 'Add' || fail "no Add button"
answer_alert 'No Callsign given!' 'OK'
xdotool mousemove "$((cx - 60))" "$((cy + ch / 2))" click 1
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 40 dl7qq
# The pop-up opened with a click; its list takes the typed prefix and Return.
click_box "$cx" "$cy" "$cw" "$ch"
wait_for 120 menus_open "$PID" 1 || fail "the entity pop-up did not open"
xdotool type --delay 80 3A
xdotool key --clearmodifiers Return
wait_for 120 quiet bash -c "'$READER' tree '$PREFS' | grep -qx 'combo box|3A'" || fail "the entity pop-up did not take 3A"
reader press "$PREFS" 'Add' || fail "no Add button"
[ ! -e "$EXCEPTIONS" ] || fail "the exception file was written before Save"
prefs_save
wait_for 120 quiet grep -q '<string>DL7QQ</string>' "$EXCEPTIONS" || fail "Save wrote no exception for DL7QQ"
grep -A1 '<string>DL7QQ</string>' "$EXCEPTIONS" | grep -q '<integer>260</integer>' ||
  fail "the exception is not for Monaco: $(cat "$EXCEPTIONS")"

# ---- the same call again: Monaco now.
entity_after_call dl7qq 'Monaco'
[ -n "$SHOTS" ] && shot logging-window "$MAIN_X"
echo "ok"
