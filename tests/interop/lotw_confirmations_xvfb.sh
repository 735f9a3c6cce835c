#!/usr/bin/env bash
# The real LoTW window on an X display against a stand-in LoTW on loopback:
# a report without records says "No new QSLs!  :-(" with both blanks; a
# refusal with a page of its own says "Error while downloading data" and
# changes nothing; a report books its confirmations (59 seconds off
# still matches, 60 do not; a QSO logged in lower case is found; of two
# QSOs inside one confirmation's minute the nearer is booked and the program
# says there were several) and moves the date of the next query, which then
# asks from one second after it and finds nothing new.
# Arguments: program, screenreader, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
SITE="$(dirname "$(realpath "$0")")/lotw_site.py"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox python3
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
fail_details() {
  echo "marks: $(marks) since: $(since)"
  echo "queries: $(tr '\n' ' ' <"$ROOT/site/queries" 2>/dev/null)"
}
LOG="$ROOT/Documents/A.tavl"
mkdir -p "$ROOT/site"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" "INSERT INTO logbook (id,date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,datetime,dxccadif,clublog) VALUES
    (1,'2024-03-05','1742','OK1AB','20m',14025,'CW','599','599','-','-','-','2024-03-05 17:42:00',503,'X'),
    (2,'2024-03-06','0900','OK1AB','40m',7025,'CW','599','599','-','-','-','2024-03-06 09:00:00',503,'X'),
    (3,'2024-03-06','0905','DL2XY','40m',7026,'CW','599','599','-','S','-','2024-03-06 09:05:00',230,'X'),
    (4,'2024-03-06','0910','ok2cd','40m',7027,'CW','599','599','-','-','-','2024-03-06 09:10:00',503,'X'),
    (5,'2024-03-06','0905','DL2XY','40m',7026,'CW','599','599','-','-','-','2024-03-06 09:05:30',230,'X');
  INSERT INTO prefs VALUES ('mycall','DL1TVK'),('lotwuser','dl1tvk'),('lotwpassword','lo+tw pw'),
    ('lotwlastqsl','2024-03-01 12:00:00'),('lotwqsodetails','False'),('lotwowncallonly','False');" || fail "QSOs"
marks() { sqlite3 -cmd ".timeout 5000" "$LOG" "select group_concat(lotwqsl, '') from (select lotwqsl from logbook order by id)" 2>/dev/null; }
since() { sqlite3 -cmd ".timeout 5000" "$LOG" "select value from prefs where entry='lotwlastqsl'" 2>/dev/null; }
head="ARRL Logbook of the World Status Report"
confirmation() {  # call, band, date, time
  printf '<CALL:%d>%s\r\n<BAND:3>%s\r\n<MODE:2>CW\r\n<QSO_DATE:8>%s\r\n<TIME_ON:6>%s\r\n<QSL_RCVD:1>Y\r\n<eor>\r\n\r\n' \
    "${#1}" "$1" "$2" "$3" "$4"
}
printf '%s\r\nGenerated at 2024-03-08\r\n<APP_LoTW_NUMREC:1>0\r\n<eoh>\r\n' "$head" >"$ROOT/site/report.1.adi"
printf 500 >"$ROOT/site/report.2.status"
printf '<html><body><h1>Down for maintenance</h1></body></html>' >"$ROOT/site/report.2.adi"
{
  printf '%s\r\n<APP_LoTW_LASTQSL:19>2024-03-07 08:00:00\r\n<APP_LoTW_NUMREC:1>4\r\n<eoh>\r\n' "$head"
  confirmation OK1AB 20M 20240305 174259
  confirmation OK1AB 40M 20240306 090100
  confirmation DL2XY 40M 20240306 090500
  confirmation OK2CD 40M 20240306 091000
} >"$ROOT/site/report.3.adi"
cp "$ROOT/site/report.1.adi" "$ROOT/site/report.4.adi"

start_site LoTW
# The program's log lines go to out.log.
export QT_FORCE_STDERR_LOGGING=1
start_logging_window "LotwHost=$SITE_URL"

LOTW='LoTW Confirmations'
says() { reader texts "$LOTW" 2>/dev/null | grep -Fqx "$1"; }
read_data() {  # what the status line says after it
  wait_for 0 reader press "$LOTW" 'Read Data' || fail "no Read Data button"
  wait_for 0 says "$1" || fail "the window shows: $(reader texts "$LOTW" | tr '\n' /), not: $1"
}
asked() {  # n, query: the n-th query was that one
  [ "$(sed -n "${1}p" "$ROOT/site/queries")" = "/lotwuser/lotwreport.adi?$2" ] || fail "query $1: $(sed -n "${1}p" "$ROOT/site/queries")"
}
wait_for 0 reader menu "$WIN" 'LoTW Confirmations...' || fail "the LoTW item could not be chosen"
wait_for 0 reader windows "$LOTW" || fail "no LoTW window"

read_data 'No new QSLs!  :-('
asked 1 'login=dl1tvk&password=lo%2Btw+pw&qso_query=1&qso_qsl=yes&qso_qslsince=2024-03-01+12%3A00%3A01'
read_data 'Error while downloading data'
[ "$(marks)/$(since)" = "--S--/2024-03-01 12:00:00" ] || fail "the refusal changed the logbook"

read_data '4 QSL(s) rcvd, 1 QSO(s) not in log, 0 QSO(s) corrected'
[ "$(marks)" = "X-XX-" ] || fail "the marks are $(marks), not X-XX-"
grep -Fq 'Multiple QSOs found for DL2XY at 2024-03-06 09:05:00' "$ROOT/out.log" || fail "the two QSOs of DL2XY are not told"
[ "$(since)" = "2024-03-07 08:00:00" ] || fail "the next query would start at $(since)"

# Twice in a row: from one second after the newest confirmation, nothing new.
read_data 'No new QSLs!  :-('
asked 4 'login=dl1tvk&password=lo%2Btw+pw&qso_query=1&qso_qsl=yes&qso_qslsince=2024-03-07+08%3A00%3A01'
[ "$(marks)" = "X-XX-" ] || fail "nothing new changed the marks"
echo "passed"
