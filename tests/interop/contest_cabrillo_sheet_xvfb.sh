#!/usr/bin/env bash
# The Cabrillo sheet of the real contest window on an X display, opened from
# its Contest menu as an operator does, in the C locale of the scripts: the
# filter pop-ups list the log's bands and operators in numeric-aware order
# (160 m after 20 m, DL1ABC before DL10X) and its stations without regard to
# case; the sheet counts the QSOs and the operating span of the log.
# Arguments: program, screenreader, logbook template, contest log template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
CONTEST_SQL="$4"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox xwininfo
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
LOG="$ROOT/Documents/wpx.vexl"
sqlite3 "$ROOT/Documents/A.tavl" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" <"$CONTEST_SQL" || fail "contest log"
sqlite3 "$LOG" "CREATE TABLE IF NOT EXISTS history (datetime Timestamp,qso1 BLOB,qso2 BLOB);
  INSERT INTO prefs VALUES ('appname','Tavrikon'),('C_DB_Version','1'),('ContestName','CQ WPX CW/SSB'),
    ('MyCallsign','W5ABC'),('MyLocator','EM10'),('ExchangeToSend','');
  INSERT INTO logbook (datetime,callsign,band,qrg,mode,rsttx,rstrx,num1tx,num1rx,op,stn) VALUES
    ('2026-12-31 12:00:00','DL1AAA','20m',14025.0,'CW','599','599','001','005','DL1ABC','Shack A'),
    ('2026-12-31 12:30:00','OK1BBB','160m',1825.0,'CW','599','599','002','017','dl2xyz','shack b'),
    ('2026-12-31 13:00:00','F5CCC','80m',3525.0,'CW','599','599','003','123','DL10X','Shack C'),
    ('2026-12-31 13:30:00','G4DDD','10m',28025.0,'CW','599','599','004','044','DL1ABC','shack b'),
    ('2026-12-31 13:59:30','EA3EEE','20m',14030.0,'CW','599','599','005','066','DL10X','Shack A');" ||
  fail "contest QSOs"
start_with_contest_window

CONTEST_WIN='\|.*CQ WPX CW/SSB$'
SHEET='\|Cabrillo Export$'
focus_contest() {
  local w
  w="$(xdotool search --onlyvisible --name 'CQ WPX CW/SSB$' 2>/dev/null | head -1)"
  [ -n "$w" ] && xdotool windowraise "$w" windowfocus --sync "$w" 2>/dev/null
}
# The Contest menu is opened as the operator opens it: its items are enabled then.
menu_chosen() {
  focus_contest || return 1
  xdotool key --clearmodifiers alt+c
  try_for 5 reader menu "$CONTEST_WIN" 'Export Cabrillo...' >/dev/null 2>&1
}
sheet_up() { reader windows 2>/dev/null | grep -q "$SHEET"; }
wait_for 0 menu_chosen || fail "no Cabrillo export in the contest menu"
wait_for 0 sheet_up || fail "no Cabrillo sheet"
# The filter pop-ups, each from its item "All ..." to the next.
filter_items() {  # first item of the pop-up
  reader items "$SHEET" | awk -v first="$1" '$0 == first { on = 1; next } on && /^All / { exit } on { print }' | tr '\n' ' '
}
listed() { [ "$(filter_items "$1")" = "$2" ]; }
wait_for 0 listed 'All bands' '10m 20m 80m 160m ' || fail "the bands are listed as: $(filter_items 'All bands')"
listed 'All operators' 'DL1ABC dl2xyz DL10X ' || fail "the operators are listed as: $(filter_items 'All operators')"
listed 'All stations' 'Shack A shack b Shack C ' || fail "the stations are listed as: $(filter_items 'All stations')"
echo "ok: bands and operators are listed in numeric-aware order, stations without regard to case"
reader texts "$SHEET" | grep -qx '5 QSOs to export' || fail "the sheet does not count 5 QSOs: $(reader texts "$SHEET" | grep QSOs)"
# 12:00:00 to 13:59:30 is 119.5 minutes, and the first minute counts.
reader texts "$SHEET" | grep -qx '2:00' || fail "the operating span is not 2:00: $(reader texts "$SHEET" | grep -E '^[0-9]+:[0-9]+$')"
echo "ok: the sheet counts the QSOs and the operating span of the log"
