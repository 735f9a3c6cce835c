#!/usr/bin/env bash
# The New Contest dialog of the real program on an X display (openbox), as
# an operator uses it while its save panel is open (the dialog stays usable
# behind the panel): a Texas QSO Party asked for, its questions answered,
# then Ohio chosen in the dialog before the file is named: the Ohio log is
# asked its own question and gets none of the Texas rows. Then Save pressed
# a second time for Iowa while the first panel is open: the first panel
# goes, only the panel of the second press is left, and the log it makes
# carries the answer given last.
# Windows, fields and buttons are found over the accessibility bus (the
# screen reader of tests/support/screen); the keys go in through xdotool.
set -uo pipefail
BIN="$1"
READER="$2"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 xprop openbox
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/operator_at_x.sh"
openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX=$!
trap 'kill_child "$OPENBOX"; cleanup' EXIT
NEW_CONTEST='\|New Contest$'
PANEL='Select the location and a logbook filename'

# The questions come one after the other: an answered one is gone when
# the alert shown no longer says its text.
answer_alert() {  # text in the alert, button
  wait_for 120 shows "$ALERT" "$1" || fail "no alert saying \"$1\": $(reader windows)"
  reader press "$ALERT" "$2" || fail "the alert \"$1\" has no \"$2\""
  answered() { ! shows "$ALERT" "$1"; }
  wait_for 120 answered "$1" || fail "the alert \"$1\" stayed"
}
setting() { db "$1" "select value from prefs where entry='$2'" 2>/dev/null; }
has_setting() { [ "$(db "$1" "select count(*) from prefs where entry='$2'" 2>/dev/null)" = 1 ]; }
panels() { xdotool search --onlyvisible --name "^$PANEL\$" 2>/dev/null | grep -c .; }
one_panel() { [ "$(panels)" = 1 ]; }
# The dialog's keys: its window raised and given the focus, which goes back
# to the contest pop-up it was left on.
dialog_keys() {  # the contest the pop-up shows, the keys typed
  wait_for 120 quiet focus_window '^New Contest$' || fail "the New Contest dialog cannot take the keys: $(reader windows)"
  wait_for 120 quiet reader focused "$NEW_CONTEST" "$1" ||
    fail "the contest pop-up did not take the focus back: $(reader tree "$NEW_CONTEST" | head -3)"
  xdotool type --delay 60 "$2"
}
# The contest pop-up holds the focus when the dialog opens: typing picks the
# contest (a blank would open its list).
open_dialog() {  # contest typed
  reader menu "$MAIN" 'New Contest...' || fail "no New Contest menu item"
  wait_for 120 quiet focus_window '^New Contest$' || fail "no New Contest dialog: $(reader windows)"
  xdotool type --delay 60 "$1"
}
chosen() { reader tree "$NEW_CONTEST" | grep -q "^combo box|$1\$"; }

start_program
answer_alert 'No open log file!' 'OK'
wait_for 120 shows "$ALERT" 'outdated' || fail "no alert about the outdated country data: $(reader windows)"
reader press "$ALERT" 'Maybe later' || fail "the country-data alert has no \"Maybe later\""
wait_for 120 no_window "$ALERT" || fail "the country-data alert stayed"

# ---- Texas answered, Ohio chosen while the panel is open.
open_dialog "Texas"
wait_for 120 chosen 'Texas QSO Party' || fail "Texas QSO Party was not chosen: $(reader tree "$NEW_CONTEST" | head -3)"
xdotool key Tab ctrl+a BackSpace
xdotool type --delay 40 "k5abc"
xdotool key Tab ctrl+a BackSpace
xdotool type --delay 40 "em12"
# Back to the contest pop-up, where the dialog keeps its focus.
xdotool key shift+Tab shift+Tab
reader press "$NEW_CONTEST" 'Save' || fail "no Save button in the New Contest dialog"
answer_alert 'Are you working from Texas?' 'Yes'
answer_alert 'Are you a Rover or Mobile station?' 'Yes'
wait_for 120 one_panel || fail "no save panel: $(reader windows)"
dialog_keys "Texas QSO Party" "Ohio"
wait_for 120 chosen 'Ohio QSO Party' || fail "Ohio was not chosen while the panel was open: $(reader tree "$NEW_CONTEST" | head -3)"
OHIO="$HOME_DIR/Documents/ohio.vexl"
file_dialog_type "$PANEL" "${OHIO%.vexl}" || fail "the save panel takes no name"
xdotool key Return
answer_alert 'Are you working from Ohio?' 'No'
wait_for 120 quiet test -s "$OHIO" || fail "the Ohio log was not made: $(reader windows)"
wait_for 120 has_setting "$OHIO" OH-Station || fail "the Ohio log has no OH-Station row"
[ "$(setting "$OHIO" ContestName)" = 'Ohio QSO Party' ] || fail "the log is for '$(setting "$OHIO" ContestName)'"
[ "$(setting "$OHIO" OH-Station)" = 0 ] || fail "OH-Station is '$(setting "$OHIO" OH-Station)', 0 answered"
for row in TX-Station IsRoverStn; do
  ! has_setting "$OHIO" "$row" || fail "the Ohio log carries the Texas answer $row=$(setting "$OHIO" "$row")"
done
echo "ok: a contest chosen while the panel is open is asked its own questions"

# ---- Save pressed again while the first panel is open.
wait_for 120 quiet focus_window 'Ohio QSO Party$' || fail "no contest window for the Ohio log: $(reader windows)"
reader press "$ALERT" 'Okay' >/dev/null 2>&1  # the contest window's note, when it has one
open_dialog "Iowa"
wait_for 120 chosen 'Iowa QSO Party' || fail "Iowa QSO Party was not chosen: $(reader tree "$NEW_CONTEST" | head -3)"
reader press "$NEW_CONTEST" 'Save' || fail "no Save button in the New Contest dialog"
answer_alert 'Are you working from Iowa?' 'Yes'
wait_for 120 one_panel || fail "no save panel: $(reader windows)"
wait_for 120 quiet focus_window '^New Contest$' || fail "the New Contest dialog cannot be reached behind its panel"
reader press "$NEW_CONTEST" 'Save' || fail "the Save button cannot be pressed while the panel is open"
answer_alert 'Are you working from Iowa?' 'No'
wait_for 120 one_panel || fail "$(panels) save panels are open after the second press"
sleep 1
one_panel || fail "$(panels) save panels are open after the second press"
IOWA="$HOME_DIR/Documents/iowa.vexl"
file_dialog_type "$PANEL" "${IOWA%.vexl}" || fail "the save panel takes no name"
xdotool key Return
wait_for 120 quiet test -s "$IOWA" || fail "the Iowa log was not made: $(reader windows)"
wait_for 120 has_setting "$IOWA" IO-Station || fail "the Iowa log has no IO-Station row"
[ "$(setting "$IOWA" IO-Station)" = 0 ] || fail "IO-Station is '$(setting "$IOWA" IO-Station)', the answer of the second press was No"
no_window "$PANEL" || fail "a save panel is still open: $(reader windows)"
echo "ok: a second Save press replaces the open panel, and its answer is the one kept"
