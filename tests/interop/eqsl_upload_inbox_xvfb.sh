#!/usr/bin/env bash
# The real logging window sends its new QSOs to a stand-in eQSL site while
# the eQSL inbox window is open beside it: "Cancel" on the answer leaves the
# marks as they were; a card read in the inbox while the answer is still on
# the screen makes its QSO "X" after "OK", not "S"; and the next upload finds
# nothing new. The inbox read before the card came says it has none.
# Arguments: program, screenreader, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
SITE="$(dirname "$(realpath "$0")")/eqsl_site.py"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox python3
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
fail_details() {
  echo "marks: $(marks)"
}
LOG="$ROOT/Documents/A.tavl"
mkdir -p "$ROOT/site"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" "INSERT INTO logbook (id,date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,datetime) VALUES
    (1,'2024-03-05','1742','OK1AB','20m',14025,'CW','599','599','-','-','W','2024-03-05 17:42:00'),
    (2,'2024-03-06','0900','OK1AB','40m',7025,'CW','599','599','-','-','R','2024-03-06 09:00:00'),
    (3,'2024-03-06','0905','OK1AB','40m',7026,'CW','599','599','-','-','W','2024-03-06 09:05:00');
  INSERT INTO prefs VALUES ('mycall','DL1TVK'),('eqsluser','DL1TVK'),('eqsllastqsl','');" || fail "QSOs"
marks() { sqlite3 -cmd ".timeout 5000" "$LOG" "select group_concat(eqsl, '') from (select eqsl from logbook order by id)" 2>/dev/null; }
posts() { grep -c '^POST /qslcard/ImportADIF.cfm' "$ROOT/site/requests" 2>/dev/null; }

start_site site
start_logging_window "EqslWebHost=$SITE_URL"

INBOX='eQSL Confirmations'
wait_for 0 reader menu "$WIN" 'eQSL Confirmations...' || fail "the inbox item could not be chosen"
wait_for 0 reader windows "$INBOX" || fail "no inbox window"
inbox_says() { reader texts "$INBOX" 2>/dev/null | grep -Fqx "$1"; }
# An empty inbox says so in the program's own words, blanks and all.
wait_for 0 reader press "$INBOX" 'Read Data' || fail "no Read Data button"
wait_for 0 inbox_says 'No new QSLs!  :-(' || fail "the empty inbox shows: $(reader texts "$INBOX" | tr '\n' /)"

sheet_says() { reader texts 'eQSL Upload' 2>/dev/null | grep -Fqx "$1"; }
sheet_gone() { ! reader windows 2>/dev/null | grep -q 'eQSL Upload'; }
# The item counts the QSOs waiting ("W" or "R"): three until an upload is answered "OK".
UPLOAD_ITEM=$'eQSL out for new QSOs\t3'
upload() {  # posts expected after it; the answer page shown
  open_qsl_menu_once "$UPLOAD_ITEM"
  wait_for 0 reader menu "$WIN" "$UPLOAD_ITEM" || fail "the upload item could not be chosen"
  wait_for 0 sheet_says Finished || fail "the upload did not finish: $(reader texts 'eQSL Upload' | tr '\n' /)"
  [ "$(posts)" = "$1" ] || fail "$(posts) uploads posted, not $1"
}
answer() {
  wait_for 0 reader press 'eQSL Upload' "$1" || fail "no button $1"
  wait_for 0 sheet_gone || fail "the upload sheet stayed open"
}

# Cancel: nothing marked, whatever the site said.
upload 1
grep -Fq '<EQSL_USER:6>DL1TVK ' "$ROOT/site/upload.body" || fail "the upload does not name the account"
answer Cancel
[ "$(marks)" = WRW ] || fail "Cancel changed the marks"

# A card read in the inbox while the answer is up: QSO 1 becomes "R" there,
# and the upload's "OK" makes it "X", as it does QSO 2 ("R" before).
printf '%s\r\n' '<ADIF_VER:5>1.00 <EOH>' \
  '<CALL:5>OK1AB <QSO_DATE:8>20240305 <TIME_ON:4>1742 <BAND:3>20M <MODE:2>CW <EOR>' >"$ROOT/site/inbox.adi"
upload 2
wait_for 0 reader press "$INBOX" 'Read Data' || fail "no Read Data button"
wait_for 0 inbox_says '1 QSL(s) rcvd, 0 QSO(s) not in log' || fail "the inbox did not book the card: $(reader texts "$INBOX" | tr '\n' /)"
[ "$(marks)" = RRW ] || fail "the card did not confirm QSO 1"
answer OK
# The marks are stored QSO by QSO on a job once the sheet has gone.
marks_are() { [ "$(marks)" = "$1" ]; }
wait_for 0 marks_are XXS || fail "after OK the marks are $(marks), not XXS"

# Twice in a row: nothing new is left, so nothing is posted.
open_qsl_menu_once 'eQSL out for new QSOs'
wait_for 0 reader menu "$WIN" 'eQSL out for new QSOs' || fail "the upload item could not be chosen again"
nothing_new() { reader texts '^alert' 2>/dev/null | grep -Fqx 'No new QSOs found'; }
wait_for 0 nothing_new || fail "no note that nothing is new"
[ "$(posts)" = 2 ] || fail "an upload was posted with nothing new"
wait_for 0 reader press '^alert' 'OK' || fail "the note has no OK"
echo "passed"
