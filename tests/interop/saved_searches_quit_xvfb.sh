#!/usr/bin/env bash
# The saved searches of the Search QSOs window outlive the program's end
# with the window still open: one added and the program quit from its menu
# is there at the next start; then removed and the program ended by SIGTERM,
# it stays gone at the start after.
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
start_logging_window

SEARCH='\|Search QSOs$'
saved_shown() { reader cell "$SEARCH" 'New Query' >/dev/null 2>&1; }
open_search() {
  wait_for 0 reader menu "$WIN" 'Search QSOs' || fail "the Search QSOs item could not be chosen"
  wait_for 0 reader windows "$SEARCH" || fail "no Search QSOs window"
}
gone() { ! kill -0 "$PID" 2>/dev/null; }
# The same program again on the settings the last one left.
start_again() {
  wait "$PID" 2>/dev/null
  "$BIN" "$LOG" >>"$ROOT/out.log" 2>&1 &
  PID=$!
  wait_ready "the logging window again" reader windows "$WIN" || fail "no logging window at the new start"
  later_pressed() { reader press '^alert' 'Maybe later' >/dev/null 2>&1; }
  wait_for 0 later_pressed || fail "no country-data note at the new start"
}

open_search
saved_shown && fail "a saved search before any was added"
wait_for 0 reader press "$SEARCH" '+' || fail "no + button"
wait_for 0 saved_shown || fail "the added search is not listed"
wait_for 0 reader menu "$WIN" 'Quit Tavrikon' || fail "the Quit item could not be chosen"
wait_for 0 gone || fail "the program did not end"
start_again
open_search
wait_for 0 saved_shown || fail "the search added before the quit is lost"
echo "ok: a search added with the window open is kept through the quit"

# Removed, and the program ended by SIGTERM with the window open.
search_x="$(xdotool search --all --onlyvisible --pid "$PID" --name '^Search QSOs$' 2>/dev/null | head -1)"
[ -n "$search_x" ] || fail "no Search QSOs window on the screen"
select_row "$SEARCH" 'New Query' "$search_x" || fail "the saved search could not be selected"
wait_for 0 reader press "$SEARCH" '-' || fail "no - button"
removed() { ! saved_shown; }
wait_for 0 removed || fail "the search stayed listed"
kill -TERM "$PID"
wait_for 0 gone || fail "the program did not end on SIGTERM"
start_again
open_search
# The window reads its saved searches before it is shown: a kept row is listed by now.
saved_shown && fail "the search removed before SIGTERM came back"
echo "ok: a removal with the window open is kept through SIGTERM"
echo "passed"
