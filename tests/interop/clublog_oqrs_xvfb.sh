#!/usr/bin/env bash
# The real OQRS window on an X display against a stand-in Club Log on
# loopback: opened with "read when the window opens" on it asks at once from
# 7,300 days back; closed while its query runs and opened again, the new
# window books only what its own query brought, not the answer meant for the
# window that went; the letters go "-" and "Q" to "W", "G" to "R"; a refused
# query shows the status and the service's words.
# Arguments: program, screenreader, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
SITE="$(dirname "$(realpath "$0")")/clublog_site.py"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox python3
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
fail_details() {
  echo "marks: $(marks)"
  echo "requests: $(tr '\n' ' ' <"$ROOT/site/requests" 2>/dev/null)"
}
LOG="$ROOT/Documents/A.tavl"
mkdir -p "$ROOT/site"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" "INSERT INTO logbook (id,date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,datetime,clublog) VALUES
    (1,'2024-03-05','1000','K1AB','20m',14025,'CW','599','599','-','-','-','2024-03-05 10:00:00','X'),
    (2,'2024-03-05','1001','K2CD','20m',14026,'CW','599','599','Q','-','-','2024-03-05 10:01:00','X'),
    (3,'2024-03-05','1002','K3EF','20m',14027,'CW','599','599','G','-','-','2024-03-05 10:02:00','X');
  INSERT INTO prefs VALUES ('mycall','DL1TVK'),('ClublogUser','me@example.org'),('ClublogPassword','pw'),
    ('ClublogCallsign','DL1TVK'),('ClublogRealTime','False');" || fail "QSOs"
marks() { sqlite3 -cmd ".timeout 5000" "$LOG" "select group_concat(qsl, '') from (select qsl from logbook order by id)" 2>/dev/null; }
queries() { grep -c '^POST /getadif.php' "$ROOT/site/requests" 2>/dev/null; }
request() {  # call, minute: one OQRS request of the stand-in's answer
  printf '<CALL:%d>%s <BAND:3>20m <MODE:2>CW <QSO_DATE:8>20240305 <TIME_ON:4>10%02d <QSL_SENT:1>Q <EOR>\r\n' "${#1}" "$1" "$2"
}
touch "$ROOT/site/oqrs.hold"
request K1AB 0 >"$ROOT/site/oqrs.1.adi"
{ request K2CD 1; request K3EF 2; request K9ZZ 3; } >"$ROOT/site/oqrs.2.adi"

start_site "Club Log"
start_logging_window "ClublogApiBase=$SITE_URL" ClublogReachHost=127.0.0.1 Oqrs_Auto_Read=1

OQRS='Club Log OQRS Requests'
says() { reader texts "$OQRS" 2>/dev/null | grep -Fqx "$1"; }
open_window() {
  wait_for 0 reader menu "$WIN" 'Club Log OQRS Requests...' || fail "the OQRS item could not be chosen"
  wait_for 0 reader windows "$OQRS" || fail "no OQRS window"
}
asked() { [ "$(queries)" = "$1" ]; }

# The first opening asks at once, from 7,300 days and 5 seconds back.
open_window
wait_for 0 asked 1 || fail "the window did not ask when it opened"
from="$(date -d '-630720005 seconds' '+startyear=%Y&startmonth=%-m&startday=%-d')"
grep -Fq "type=dxqsl&$from&endyear=$(date +%Y)&" "$ROOT/site/body.1" || fail "the first query: $(cat "$ROOT/site/body.1")"

# Closed while it waits, opened again: the new window asks for itself.
wait_for 0 reader press "$OQRS" 'Close' || fail "no Close button"
gone() { ! reader windows 2>/dev/null | grep -Fq "$OQRS"; }
wait_for 0 gone || fail "the OQRS window stayed open"
open_window
wait_for 0 asked 2 || fail "the window opened again did not ask"
touch "$ROOT/site/oqrs.1.go"  # the answer for the window that went
touch "$ROOT/site/oqrs.2.go"
wait_for 0 says '3 request(s) rcvd, 1 QSO(s) not in log' || fail "the window shows: $(reader texts "$OQRS" | tr '\n' /)"
[ "$(marks)" = "-WR" ] || fail "the marks are $(marks), not -WR: the closed window's answer was booked"

# Refused: the status and the service's words.
printf 403 >"$ROOT/site/oqrs.3.status"
printf 'Wrong password' >"$ROOT/site/oqrs.3.adi"
touch "$ROOT/site/oqrs.3.go"
wait_for 0 reader press "$OQRS" 'Read Data' || fail "no Read Data button"
wait_for 0 says 'HTTP error 403 - Wrong password' || fail "the refusal shows: $(reader texts "$OQRS" | tr '\n' /)"
[ "$(marks)" = "-WR" ] || fail "the refusal changed the marks"
echo "passed"
