#!/usr/bin/env bash
# The real logging window on an X display empties the note of the selected
# QSO from its QSO menu ("Clear Field", "Note") as an operator does: after
# the question the file holds the empty text in that QSO's note, not the
# mark the file keeps for a field that has no value, and the QSO that was
# not selected keeps its note.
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
notes() { sqlite3 -cmd ".timeout 5000" "$LOG" "select group_concat(callsign || '=' || quote(note), ' ') from (select callsign, note from logbook order by id)" 2>/dev/null; }
fail_details() {
  echo "notes: $(notes)"
}
LOG="$ROOT/Documents/A.tavl"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" "INSERT INTO logbook (id,date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,datetime,note) VALUES
    (1,'2024-03-05','1742','OK1AB','20m',14025,'CW','599','599','-','-','-','2024-03-05 17:42:00','hello%2C%20world'),
    (2,'2024-03-06','0900','DL2XYZ','40m',7025,'CW','599','599','-','-','-','2024-03-06 09:00:00','keep');
  INSERT INTO prefs VALUES ('mycall','DL1TVK');" || fail "QSOs"
start_logging_window

main="$(xdotool search --all --onlyvisible --pid "$PID" --name 'A\.tavl$' 2>/dev/null | head -1)"
[ -n "$main" ] || fail "no logging window on the screen"
# The QSO is selected with a click on its call in the table.
wait_for 0 reader cell "$WIN" OK1AB >/dev/null || fail "OK1AB is not in the table"
select_row "$WIN" OK1AB "$main" || fail "the click did not select OK1AB"

# The submenu sets its items as it opens: QSO menu, down to "Clear Field", open it.
send_keys "$main" alt+s || fail "the logging window lost the focus"
wait_for 0 menus_open "$PID" 1 || fail "the QSO menu did not open"
xdotool key Down Down Down Right
wait_for 0 menus_open "$PID" 2 || fail "the Clear Field submenu did not open"
wait_for 0 reader menu "$WIN" Note || fail "the Note item could not be chosen"
asked() { reader texts '^alert' 2>/dev/null | grep -Fqx "The content of all fields 'Note' will be deleted:"; }
wait_for 0 asked || fail "no question before the note is emptied: $(reader texts '^alert' | tr '\n' /)"
wait_for 0 reader press '^alert' Yes || fail "no Yes in the question"
emptied() { [ "$(notes)" = "OK1AB='' DL2XYZ='keep'" ]; }
wait_for 0 emptied || fail "after the question the notes are $(notes)"
echo "passed"
