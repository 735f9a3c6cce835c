#!/usr/bin/env bash
# The real program on an X display (openbox): the operator presses Save QSO
# with a paper-QSL letter in real time, and while the program asks about it
# a script asks for a save too (logQSO over D-Bus). The script is told at
# once that nothing was saved for it; the operator's "Save anyway" stores
# the entry once, not once for each of them.
set -uo pipefail
BIN="$1"
READER="$2"
TEMPLATE="$3"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 xprop openbox python3
skip_without_accessibility_bus
X_SCREEN="${X_SCREEN:-1366x768}" in_x_session "$0" "$@"

source "$(dirname "$0")/operator_at_x.sh"
openbox_and_callbook
start_hamqth_callbook "None"

LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
db "$LOGBOOK" <"$TEMPLATE" || fail "logbook from the template"

start_program "$LOGBOOK"
answer_country_question

stored() { db "$LOGBOOK" "SELECT count(*) FROM logbook WHERE callsign = 'EA1AA'"; }
main_type Callsign ea1aa
main_type kHz 14025
main_type Mode cw
quiet call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow paperQSL '<"R">' ||
  fail "the paper-QSL letter could not be set"
wait_for 0 bash -c "[ \"\$(gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow paperQSL)\" = \"(<'R'>,)\" ]" ||
  fail "the paper-QSL letter did not come"

reader press "$MAIN" 'Save QSO' || fail "no Save QSO button"
wait_for 0 quiet reader texts "$ALERT" || fail "no question about the QSL letter: $(reader windows)"
reader texts "$ALERT" | grep -q "You are logging in real time:" || fail "another alert: $(reader texts "$ALERT")"

# The script's save, asked while the operator's question is open.
call --method org.tavrikon.Tavrikon.MainWindow.logQSO >"$HOME_DIR/script.out" 2>&1 &
SCRIPT=$!
script_answered() { ! kill -0 "$SCRIPT" 2>/dev/null; }
wait_for 0 script_answered || fail "the script's save waits on a question of its own: $(reader windows | grep -c alert) alerts"
grep -q "QsoNotSaved" "$HOME_DIR/script.out" || fail "the script was not told nothing was saved: $(cat "$HOME_DIR/script.out")"
[ "$(reader windows | grep -c "$ALERT")" = 1 ] || fail "more than one question: $(reader windows)"

reader press "$ALERT" 'Save anyway' || fail "no Save anyway button"
wait_for 0 bash -c "[ \"\$(sqlite3 -cmd '.timeout 120000' '$LOGBOOK' \"SELECT count(*) FROM logbook WHERE callsign = 'EA1AA'\")\" -ge 1 ]" ||
  fail "the QSO was not saved: $(reader windows)"
wait_for 0 no_window "$ALERT" || fail "a question stayed: $(reader texts "$ALERT")"
[ -z "$(reader value "$MAIN" Callsign)" ] || fail "the entry was not cleared"
[ "$(stored)" = 1 ] || fail "EA1AA was stored $(stored) times"
shot saved-once "$MAIN_X"
echo "1 passed, 0 failed"
