#!/usr/bin/env bash
# The real contest window on an X display of a European WAEDC CW/SSB
# station receives a QTC series as an operator types it: the window opened
# from its key, the partner taken from the QSO just logged, the series and a
# QTC typed in lower case, Return adding it; the series is saved with the
# partner's call, and the window opened again holds nothing to delete.
# Arguments: program, screenreader, logbook template, contest log template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
CONTEST_SQL="$4"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
LOG="$ROOT/Documents/A.tvcl"
sqlite3 "$ROOT/Documents/A.tavl" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" <"$CONTEST_SQL" || fail "contest log"
sqlite3 "$LOG" "CREATE TABLE IF NOT EXISTS history (datetime Timestamp,qso1 BLOB,qso2 BLOB);
  CREATE TABLE qtc (id integer, datetime datetime, callsign text, band text, mode text, qtcnumber text, time text,
    dxcall text, num text, points integer, trx text, sent integer, PRIMARY KEY (id));
  INSERT INTO prefs VALUES ('appname','Tavrikon'),('C_DB_Version','1'),('ContestName','WAEDC CW/SSB'),
    ('MyCallsign','DL1AAA'),('ExchangeToSend','001'),('MyContinentX','1'),('MyDxccAdif','230');" ||
  fail "contest settings"
start_with_contest_window
for p in "c_frequency <14025.0>" "c_mode <'CW'>" "c_callsign <'K1ZZ'>" "c_numRX <'012'>"; do
  contest --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.ContestWindow ${p% *} "${p#* }" \
    >/dev/null || fail "${p% *}"
done
contest --method org.tavrikon.Tavrikon.ContestWindow.c_logQSO >/dev/null || fail "c_logQSO"
saved() { [ "$(sqlite3 -cmd ".timeout 5000" "$LOG" "select count(*) from logbook" 2>/dev/null)" = 1 ]; }
wait_for 0 saved || fail "the QSO was not saved"

IN='\|Receive QTCs$'
qtc_window() { xdotool search --all --onlyvisible --pid "$PID" --name '^Receive QTCs$' 2>/dev/null | head -1; }
open_in() {
  local w
  w="$(xdotool search --all --onlyvisible --pid "$PID" --name 'A\.tvcl' 2>/dev/null | head -1)"
  [ -n "$w" ] || fail "no contest window on the screen"
  send_keys "$w" ctrl+shift+i || fail "the contest window did not take the focus"
  shown() { [ -n "$(qtc_window)" ]; }
  wait_for 0 shown || fail "no QTC-in window"
}
open_in
W="$(qtc_window)"
# The partner found, the focus is in the series field.
partner() { [ "$(reader value "$IN" '' 2>/dev/null | head -1)" = K1ZZ ]; }
wait_for 0 partner || fail "the partner is not the QSO just logged: $(reader value "$IN" '')"
send_text "$W" "1/1" || fail "the QTC-in window did not take the focus"
send_keys "$W" Tab || fail "the QTC-in window lost the focus"
send_text "$W" "1234 dl1abc 001" || fail "the QTC-in window lost the focus"
send_keys "$W" Return || fail "the QTC-in window lost the focus"
# The row's cells, found where they are shown; the call in capitals.
added() { [ -n "$(reader place "$IN" DL1ABC 2>/dev/null)" ] && [ -n "$(reader place "$IN" 1234 2>/dev/null)" ]; }
wait_for 0 added || fail "the typed QTC was not added"
read -r x y width height <<<"$(reader place "$IN" DL1ABC)"
xdotool mousemove $((x + width / 2)) $((y + height / 2)) click 1
wait_for 0 reader selected "$IN" DL1ABC || fail "the row was not selected"
wait_for 0 reader press "$IN" Save || fail "no Save"
stored() {
  [ "$(sqlite3 -cmd ".timeout 5000" "$LOG" "select callsign||' '||qtcnumber||' '||time||' '||dxcall||' '||num||' '||points
    from qtc" 2>/dev/null)" = "K1ZZ 1/1 1234 DL1ABC 001 1" ]
}
wait_for 0 stored || fail "stored: $(sqlite3 "$LOG" 'select * from qtc')"
gone() { [ -z "$(qtc_window)" ]; }
wait_for 0 gone || fail "the QTC-in window stayed open"

# Opened again: an empty list, nothing to delete.
open_in
! reader press "$IN" Delete 2>/dev/null || fail "Delete is offered with nothing in the list"
echo "QTC-in: a typed series received, stored with the partner's call, and nothing left behind"
