#!/usr/bin/env bash
# The real logging window imports another logbook file through its Logbook
# menu, as an operator does: the file's rows come in by position with
# "(null)" and missing values as empty texts, the coded texts decoded and an
# unreadable date kept as a QSO of its own; a file that is no logbook, read
# after a good one, leaves nothing to import.
# Then a contest log through the contest-file import: the exchange
# numbers joined, state and DOK taken from the fields the log names, the
# operator, contest and own locator into the user fields mapped to them; a
# file that is no contest log (or one of another version), read after it,
# again leaves nothing. A contest log that another program holds longer than
# a read waits is said to be in use, with nothing to import, and reads
# again once it is let go.
# Arguments: program, screenreader, logbook template, contest log template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
CONTEST_SQL="$4"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox python3
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
A="$ROOT/Documents/A.tavl"
B="$ROOT/files/B.tavl"
mkdir -p "$ROOT/files"
sqlite3 "$A" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$B" <"$LOGBOOK_SQL" || fail "other logbook"
# Columns by position; the second row's date cannot be read.
sqlite3 "$B" "INSERT INTO logbook (date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,dxcc,cq,itu,cnt,state,
    note,locator,manager,datetime,dxccadif,name,qth,prefix,county,clublog,arrlcredit,user_1,credits)
  VALUES ('2026-12-30','1200','OK1AB','20m',14025.0,'CW','599','579','R','','W','OK','15','28','(null)','',
    'via%20OK1XYZ%3B%20%C3%A4%27s','JO70','OK1XYZ','2026-12-30 12:00:00',503,'Ji%C5%99%C3%AD','Praha','OK1',
    '(null)','(null)',0,'U%201','DXCC'),
  ('x','x','W1AW','40m',7010.0,'CW','599','599','','','','K','5','8','NA','CT','','FN31','','no date',291,'','','W1',
    '','',0,NULL,'');" || fail "other logbook rows"
printf 'not a logbook\n' >"$ROOT/files/plain.tavl"
# A logbook of the first schema: no user fields and no credits.
D="$ROOT/files/D.tavl"
sed -n '/^CREATE TABLE logbook/,/^);/p' "$LOGBOOK_SQL" | sed '/arrlcredit/,/iotacredits/{/arrlcredit/!d}' |
  sed 's/arrlcredit INTEGER,/arrlcredit INTEGER/' | sqlite3 "$D" || fail "old logbook"
sqlite3 "$D" "CREATE TABLE prefs (entry VARCHAR UNIQUE, value VARCHAR);
  INSERT INTO prefs VALUES ('appname','Tavrikon'),('dbversion','1');
  INSERT INTO logbook (callsign,band,qrg,mode,datetime,dxccadif,dxcc,cnt) VALUES
    ('SP1AA','15m',21010.0,'CW','2026-12-29 08:00:00',269,'SP','Eu');" || fail "old logbook rows"
# User fields 1 to 3 mapped to operator, contest_id and my_gridsquare.
sqlite3 "$A" "INSERT INTO prefs VALUES ('UserFieldAdifIdx_1','6'),('UserFieldAdifIdx_2','5'),('UserFieldAdifIdx_3','1');" ||
  fail "user fields"
C="$ROOT/files/C.vexl"
sqlite3 "$C" <"$CONTEST_SQL" || fail "contest log"
sqlite3 "$C" "INSERT INTO prefs VALUES ('appname','Tavrikon'),('C_DB_Version','1'),('StateIsInField','2'),
    ('DokIsInField','1'),('MyLocator','JO62QM'),('ContestNameAdif','CQ-WW-CW');
  INSERT INTO logbook (datetime,callsign,band,qrg,mode,rsttx,rstrx,num1tx,num2tx,num3tx,num1rx,num2rx,num3rx,
      dxcc,cq,itu,cnt,note,locator,dxccadif,prefix,op,clublog,iota,lotw) VALUES
    ('2026-12-31 10:00:00','W1AW','20m',14030.0,'CW','599','599','001','','','TX','','5','K','5','8','NA',
      'CQ%20TEST','FN31',291,'W1','DL1OP','(null)','',NULL),
    ('2026-12-31 10:01:00','DL1ABC','20m',14031.0,'CW','599','599','002','14','','NM','',NULL,'DL','14','28','EU',
      '','JO62',230,'DL1','','Y','EU-001','V'),
    ('2026-12-31 10:02:00','DL2XYZ','20m',14032.0,'CW','599','599','003','','','A01','x','y','(null)','14','28','EU',
      '','',230,'(null)','','','',''),
    ('2026-12-31 10:03:00','KH6AA','20m',14033.0,'CW','599','599','004','','','5','CA','','KH6','31','61','Oc',
      '','',110,'KH6','','','','');" || fail "contest log rows"
# A contest log of another version is not taken.
C2="$ROOT/files/C2.vexl"
sqlite3 "$C2" <"$CONTEST_SQL" || fail "second contest log"
sqlite3 "$C2" "INSERT INTO prefs VALUES ('appname','Tavrikon'),('C_DB_Version','2');
  INSERT INTO logbook (datetime,callsign,band,qrg,mode,dxccadif) VALUES ('2026-12-31 11:00:00','SP1ZZ','20m',14030.0,'CW',269);" ||
  fail "second contest log rows"
start_logging_window

SHEET='^dialog\|Import another logbook$'
messages() { reader values "$SHEET" 2>/dev/null; }
fail_details() {
  echo "messages: $(messages | tr '\n' '/')"
  [ -z "${TAVRIKON_SCREENSHOTS:-}" ] || import -window root "$TAVRIKON_SCREENSHOTS/failed.png"
}
says() { messages | grep -Fqx -- "$1"; }
panels() { xdotool search --all --onlyvisible --pid "$PID" --name '^Choose a logbook to import$' 2>/dev/null; }
panel_open() { [ -n "$(panels)" ] && panels | grep -qx "$(xdotool getactivewindow 2>/dev/null)"; }
panel_gone() { [ -z "$(panels)" ]; }
choose() {
  local w
  wait_for 0 panel_open || fail "no file panel"
  w="$(xdotool getactivewindow)"
  send_text "$w" "$1" || fail "the file panel did not take the focus"
  send_keys "$w" Return || fail "the file panel lost the focus"
  wait_for 0 panel_gone || fail "the file panel stayed open"
}
found_count() { [ "$(messages | grep -c "^Number of found QSOs: $1\$")" -ge "$2" ]; }
stored() { sqlite3 -cmd ".timeout 5000" "$A" "$1"; }
# Read file… in the window ($SHEET), the file chosen, its count of QSOs found
# waited for (the how-many-th such line).
read_file() {  # file, QSOs found, how many such lines by then, what failed
  wait_for 0 reader press "$SHEET" 'Read file…' || fail "no Read file button"
  choose "$1"
  wait_for 0 found_count "$2" "$3" || fail "$4"
}
no_import_offered() {  # after what
  ! reader press "$SHEET" 'Import' || {
    sleep 2
    fail "Import is offered after $1: $(stored 'select count(*) from logbook') stored"
  }
}

wait_for 0 reader menu "$WIN" 'Import Tavrikon Logbook...' || fail "no import item in the Logbook menu"
choose "$B"
wait_for 0 found_count 2 1 || fail "the other logbook was not read"

# A file that is no logbook, read now: nothing of the file before is imported.
read_file "$ROOT/files/plain.tavl" 0 1 "the plain file was not refused"
no_import_offered "a file that is no logbook"

read_file "$B" 2 2 "the other logbook was not read again"
wait_for 0 reader press "$SHEET" 'Import' || fail "Import is not offered"
wait_for 0 says "2 QSO(s) successful imported " || fail "the QSOs were not imported"

row="$(stored "select callsign,band,qrg,mode,rsttx,rstrx,qsl,dxcc,cq,itu,quote(cnt),note,locator,manager,datetime,
  dxccadif,name,qth,prefix,quote(county),quote(clublog),user_1,credits from logbook where callsign='OK1AB'")"
[ "$row" = "OK1AB|20m|14025.0|CW|599|579|R|OK|15|28|''|via%20OK1XYZ%3B%20ä%27s|JO70|OK1XYZ|2026-12-30 12:00:00|503|Jiří|Praha|OK1|''|'W'|U%201|DXCC" ] ||
  fail "the row came in as: $row"
[ "$(stored "select count(*) from logbook where callsign='W1AW' and band='40m'")" = 1 ] ||
  fail "the QSO without a readable date was not kept"

# The same file again: every QSO is in the logbook already.
read_file "$B" 2 3 "the other logbook was not read a third time"
wait_for 0 reader press "$SHEET" 'Import' || fail "Import is not offered the second time"
finished() { [ "$(messages | grep -Ec 'imported|written to the logbook|Stopped')" -ge 2 ]; }
wait_for 0 finished || fail "the second import did not end"
echo "after the second import: $(stored 'select count(*) from logbook') QSOs"

read_file "$D" 1 1 "the logbook of the first schema was not read"
wait_for 0 reader press "$SHEET" 'Import' || fail "Import is not offered for the old logbook"
wait_for 0 says "1 QSO(s) successful imported " || fail "the old logbook's QSO was not imported"
old="$(stored "select callsign,band,dxcc,quote(user_1),quote(user_4),quote(credits) from logbook
  where callsign='SP1AA'")"
[ "$old" = "SP1AA|15m|SP|''|''|''" ] || fail "the old logbook's QSO came in as: $old"
close_window "$(xdotool search --all --onlyvisible --pid "$PID" --name '^Import another logbook$' | head -1)"
gone() { ! reader windows 2>/dev/null | grep -q "$SHEET"; }
wait_for 0 gone || fail "the import window stayed open"

SHEET='^dialog\|Import$'
panels() { xdotool search --all --onlyvisible --pid "$PID" --name '^Choose a file to import$' 2>/dev/null; }
wait_for 0 reader menu "$WIN" 'Import Contest Log File...' || fail "no contest-file item in the Logbook menu"
choose "$C"
wait_for 0 found_count 4 1 || fail "the contest log was not read"
read_file "$B" 0 1 "a logbook file was taken for a contest log"
read_file "$C2" 0 2 "a contest log of another version was taken"
no_import_offered "a file that is no contest log"
read_file "$C" 4 2 "the contest log was not read again"
wait_for 0 reader press "$SHEET" 'Import' || fail "Import is not offered for the contest log"
wait_for 0 says "4 QSO(s) successful imported " || fail "the contest QSOs were not imported"
got="$(stored "select callsign,quote(state),note,dxcc,quote(prefix),cnt,user_1,user_2,user_3,clublog,lotwqsl,eqsl,quote(qsl)
  from logbook where datetime like '2026-12-31%' order by datetime")"
# Stored as the logbook keeps texts (coded), with the window's QSL
# handling ("-") and the continent written as the logbook writes it.
want="W1AW|''|CQ%20TEST|K|'W1'|NA|DL1OP|CQ%2DWW%2DCW|JO62QM|W|W|W|'-'
DL1ABC|''||DL|'DL1'|Eu||CQ%2DWW%2DCW|JO62QM|Y|V|W|'-'
DL2XYZ|'A01'|||''|Eu||CQ%2DWW%2DCW|JO62QM|W|W|W|'-'
KH6AA|'HI'||KH6|'KH6'|Oc||CQ%2DWW%2DCW|JO62QM|W|W|W|'-'"
[ "$got" = "$want" ] || fail "the contest QSOs came in as:
$got"
# Another program holds the contest log (an exclusive transaction) until it
# is told to let go.
HOLDER=""
trap 'kill_child "$HOLDER"; cleanup' EXIT
python3 - "$C" "$ROOT/held" "$ROOT/release" <<'PY' &
import os, sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN EXCLUSIVE")
db.execute("UPDATE prefs SET value = value")
open(sys.argv[2], "w").close()
while not os.path.exists(sys.argv[3]):
    time.sleep(0.1)
db.execute("COMMIT")
PY
HOLDER=$!
wait_for 0 test -e "$ROOT/held" || fail "the contest log could not be held"
held_said() { messages | grep -q '^The file is in use by another program'; }
wait_for 0 reader press "$SHEET" 'Read file…' || fail "no Read file button for the held log"
choose "$C"
wait_for 0 held_said || fail "a contest log held by another program was not said to be in use"
no_import_offered "a contest log held by another program"
touch "$ROOT/release"
wait "$HOLDER" || fail "the holder did not let go"
read_file "$C" 4 3 "the contest log was not read once let go"
echo "logbook file import: rows by position, (null) as empty, a plain file leaves nothing to import; contest log fields mapped"
