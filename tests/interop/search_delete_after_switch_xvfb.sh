#!/usr/bin/env bash
# What is left from before: the search window lists the QSOs of one logbook,
# the program is handed another one whose rows have the same row ids, and a
# listed QSO of the first is deleted from the search window: no QSO of the
# logbook now in use goes with it.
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
OTHER="$ROOT/Documents/B.tavl"
for f in "$LOG" "$OTHER"; do sqlite3 "$f" <"$LOGBOOK_SQL" || fail "logbook $f"; done
sqlite3 "$LOG" "INSERT INTO prefs VALUES ('mycall','DL1TVK');
  INSERT INTO logbook (id, callsign, band, qrg, mode, datetime, dxccadif, clublog) VALUES
  (1, 'DL1AAA', '20m', 14025, 'CW', '2024-03-05 10:00:00', 230, 'W'),
  (2, 'DL1BBB', '20m', 14025, 'CW', '2024-03-05 10:01:00', 230, 'W');" || fail "QSOs of A"
sqlite3 "$OTHER" "INSERT INTO logbook (id, callsign, band, qrg, mode, datetime, dxccadif, clublog) VALUES
  (1, 'OK1AAA', '40m', 7010, 'CW', '2023-01-01 10:00:00', 503, 'W'),
  (2, 'OK1BBB', '40m', 7010, 'CW', '2023-01-01 10:01:00', 503, 'W');" || fail "QSOs of B"
start_logging_window

q() { sqlite3 -cmd ".timeout 5000" "$1" "$2" 2>/dev/null; }
SEARCH='\|Search QSOs$'
wait_for 0 reader menu "$WIN" 'Search QSOs' || fail "the search window could not be opened"
wait_for 0 reader windows "$SEARCH" || fail "no search window"
# Every QSO of the logbook, through the typed condition.
search_all() {
  wait_for 0 reader press "$SEARCH" 'Expert search...' || fail "no expert search"
  local sheet=""
  expert_sheet() { sheet="$(xdotool search --all --onlyvisible --pid "$PID" --name '^Expert search$' 2>/dev/null | head -1)"; [ -n "$sheet" ]; }
  wait_for 0 expert_sheet || fail "no expert search sheet"
  send_text "$sheet" "callsign like '%'" || fail "the expert search sheet did not take the focus"
  send_keys "$sheet" Return || fail "no Return in the expert search sheet"
  found() { reader texts "$SEARCH" 2>/dev/null | grep -Fqx "Found log book entries: $1"; }
  wait_for 0 found "$2" || fail "the search did not list $2 QSOs: $(reader texts "$SEARCH" | tr '\n' '/')"
}
# The row of that call deleted from the search window's table menu.
delete_listed() {
  local table
  reader cell "$SEARCH" "$1" >/dev/null || fail "$1 is not listed"
  table="$(xdotool search --all --onlyvisible --pid "$PID" --name '^Search QSOs$' 2>/dev/null | head -1)"
  select_row "$SEARCH" "$1" "$table" || fail "$1 was not selected"
  xdotool click 3
  wait_for 0 menus_open "$PID" 1 || fail "no table menu"
  xdotool key Down Down Return
  wait_for 0 reader press '^alert|^dialog' 'Yes' || fail "no question before the deletion"
}

search_all A 2
unlisted() { ! reader cell "$SEARCH" "$1" >/dev/null 2>&1; }

# The other logbook: its rows 1 and 2 are not the listed ones of A.
"$BIN" "$OTHER" >/dev/null 2>&1 || fail "handing over B"
in_use() { reader windows 2>/dev/null | grep -q '^frame|.*B\.tavl$'; }
wait_for 0 in_use || fail "B is not in use: $(reader windows | tr '\n' ' ')"
delete_listed DL1AAA
wait_for 0 unlisted DL1AAA || fail "DL1AAA stayed in the search window"
[ "$(q "$OTHER" "SELECT group_concat(callsign) FROM (SELECT callsign FROM logbook ORDER BY id)")" = "OK1AAA,OK1BBB" ] ||
  fail "deleting A's listed DL1AAA with B in use left B with $(q "$OTHER" "SELECT group_concat(id || ' ' || callsign) FROM logbook")"
[ "$(q "$LOG" "SELECT count(*) FROM logbook")" = 2 ] || fail "A changed while B was in use"
echo "passed: a QSO listed from the logbook before leaves the logbook in use as it is"
