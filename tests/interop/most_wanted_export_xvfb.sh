#!/usr/bin/env bash
# The Most Wanted list saved from the real logging window's Logbook menu on
# an X display: the name typed into the save panel gets its file; a folder
# that is not there gets the alert "Can't save file:" and no file; the panel
# goes from the program's windows each time it closes, and the second save
# is asked in a panel as the first was.
# Arguments: program, screenreader, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
LOG="$ROOT/Documents/A.tavl"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" "INSERT INTO prefs VALUES ('mycall','DL1TVK');" || fail "own call"
start_logging_window

PANEL='Select the location to save the \*\.cfd file'
D=""
save_panel() { D="$(xdotool search --all --onlyvisible --pid "$PID" --name "^$PANEL\$" 2>/dev/null | head -1)"; [ -n "$D" ]; }
panel_listed() { reader windows 2>/dev/null | grep -q "$PANEL"; }
panel_gone() { ! save_panel && ! panel_listed; }
save_as() {  # path typed into the panel
  wait_for 0 reader menu "$WIN" 'Save Most Wanted List...' || fail "the Most Wanted item could not be chosen"
  wait_for 0 save_panel || fail "no save panel"
  send_keys "$D" ctrl+a || fail "the save panel did not take the focus"
  send_text "$D" "$1" || fail "the save panel lost the focus"
  send_keys "$D" Return || fail "no Return in the save panel"
  wait_for 0 panel_gone || fail "the save panel stayed: $(reader windows | tr '\n' ' ')"
}

save_as "$ROOT/wanted.cfd"
written() { [ -s "$ROOT/wanted.cfd" ] && grep -q 'Most Wanted - Overview Confirmed Entities' "$ROOT/wanted.cfd"; }
wait_for 0 written || fail "no Most Wanted list written"
echo "ok: the list is written where the panel was told"

save_as "$ROOT/missing/wanted.cfd"
refused() { reader texts '^alert' 2>/dev/null | grep -Fqx "Can't save file:"; }
wait_for 0 refused || fail "no alert for a folder that is not there"
[ ! -e "$ROOT/missing/wanted.cfd" ] || fail "a file was made where no folder is"
wait_for 0 reader press '^alert' OK || fail "no OK button in the alert"
no_alert() { ! reader windows 2>/dev/null | grep -q '^alert'; }
wait_for 0 no_alert || fail "the alert stayed"
echo "ok: a folder that is not there is said, and no file is claimed"
echo "passed"
