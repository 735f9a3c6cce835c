#!/usr/bin/env bash
# The real contest window on an X display imports ADIF and ADX files through
# its Contest menu, as an operator does: a text that cannot be read is tried
# three times (each failure said, then the next try) and leaves nothing to
# import; the file panel, asked again, lists a file written to its folder
# since it was last shown (an export just made); an ADX file that cannot be read says so in an alert that names the
# parse failure and keeps what the file read before holds, which Import then
# stores. The file "/proc/self/mem" stands for an unreadable file: opening it
# works, reading it fails.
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
fail_details() {
  echo "messages: $(messages | tr '\n' '/')"
}
LOG="$ROOT/Documents/A.tvcl"
sqlite3 "$ROOT/Documents/A.tavl" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" <"$CONTEST_SQL" || fail "contest log"
sqlite3 "$LOG" "CREATE TABLE IF NOT EXISTS history (datetime Timestamp,qso1 BLOB,qso2 BLOB);
  INSERT INTO prefs VALUES ('appname','Tavrikon'),('C_DB_Version','1'),('ContestName','CQ WW DX Contest CW'),
    ('MyCallsign','DL1AAA'),('ExchangeToSend','14');" || fail "contest settings"
FILES="$ROOT/files"
mkdir -p "$FILES"
rec() { printf '<CALL:%d>%s<QSO_DATE:8>20261231<TIME_ON:6>%s<BAND:3>20m<MODE:2>CW<SRX_STRING:2>%s<EOR>\n' "${#1}" "$@"; }
{
  printf 'exported\n<ADIF_VER:5>3.1.5<EOH>\n'
  rec OK1AB 010000 15
  printf '<QSO_DATE:8>20261231<TIME_ON:6>010100<BAND:3>20m<MODE:2>CW<EOR>\n'
  rec W1AW 010200 05
} >"$FILES/two.adi"
ln -s /proc/self/mem "$FILES/unreadable.adi"
ln -s /proc/self/mem "$FILES/unreadable.adx"
# The folder the panel starts in, with a file of the type it asks for.
: >"$ROOT/Documents/shown.adi"
start_with_contest_window

SHEET='^dialog\|Import ADIF$'
messages() { reader value "$SHEET" '' 2>/dev/null; }
says() { messages | grep -Fqx -- "$1"; }
menu_shown() { menus_open "$PID" 1; }
menu_gone() { ! menus_open "$PID" 1; }
# The window sets its items as their menu opens: the Contest menu is opened first.
open_import() {
  local w
  w="$(xdotool search --all --onlyvisible --pid "$PID" --name 'A\.tvcl' 2>/dev/null | head -1)"
  [ -n "$w" ] || fail "no contest window on the screen"
  send_keys "$w" alt+c || fail "the contest window did not take the focus"
  wait_for 0 menu_shown || fail "the Contest menu did not open"
  xdotool key Escape
  wait_for 0 menu_gone || fail "the Contest menu stayed open"
  wait_for 0 reader menu 'A\.tvcl' 'Import ADIF...' || fail "the import item could not be chosen"
}
# The file panel over the sheet: two windows of that title, the panel holding the focus.
panels() { xdotool search --all --onlyvisible --pid "$PID" --name '^Import ADIF$' 2>/dev/null; }
panel_open() { [ "$(panels | grep -c .)" -ge 2 ] && panels | grep -qx "$(xdotool getactivewindow 2>/dev/null)"; }
panel_gone() { [ "$(panels | grep -c .)" -le 1 ]; }
choose() {
  local w
  wait_for 0 panel_open || fail "no file panel"
  w="$(xdotool getactivewindow)"
  send_text "$w" "$1" || fail "the file panel did not take the focus"
  send_keys "$w" Return || fail "the file panel lost the focus"
  wait_for 0 panel_gone || fail "the file panel stayed open"
}
read_file() {
  wait_for 0 reader press "$SHEET" 'Read File...' || fail "no Read File button"
  choose "$1"
}
# The names the open panel lists (the sheet under it lists none).
lists() { reader items "$SHEET" 2>/dev/null | grep -Fqx -- "$1"; }

open_import
wait_for 0 panel_open || fail "no file panel"
wait_for 0 lists shown.adi || fail "the panel does not list its folder: $(reader items "$SHEET" | tr '\n' /)"
choose "$FILES/unreadable.adi"
tries() {
  [ "$(messages | grep -Ec '^(Error reading ADIF file: |Trying (UTF-8|ASCII) \.\.\. $)')" = 5 ] &&
    says "Number of found QSOs: 0"
}
wait_for 0 tries || fail "an unreadable text is not tried three times"
[ "$(messages | grep -E '^(Error|Trying)' | cut -c1-14 | tr '\n' '/')" = \
  "Error reading /Trying UTF-8 ./Error reading /Trying ASCII ./Error reading /" ] || fail "tries out of order"
# Written while the panel is away (an export made meanwhile): it is listed
# when the panel is shown again.
: >"$ROOT/Documents/written.adi"

wait_for 0 reader press "$SHEET" 'Read File...' || fail "no Read File button"
wait_for 0 panel_open || fail "no file panel"
wait_for 0 lists written.adi ||
  fail "the panel shown again does not list a file written since: $(reader items "$SHEET" | tr '\n' /)"
choose "$FILES/two.adi"
wait_for 0 says "Number of found QSOs: 3" || fail "the ADIF file was not read"

read_file "$FILES/unreadable.adx"
alert_says() {
  local texts t
  texts="$(reader texts '^alert' 2>/dev/null)" || return 1
  for t in "$@"; do grep -Fqx -- "$t" <<<"$texts" || return 1; done
}
wait_for 0 alert_says "Can't parse xml document:" "Input/output error" ||
  fail "no alert for the unreadable ADX file: $(reader texts '^alert')"
wait_for 0 reader press '^alert' 'OK' || fail "the alert took no OK"
alert_gone() { ! reader windows 2>/dev/null | grep -q '^alert'; }
wait_for 0 alert_gone || fail "the alert stayed open"

# The ADIF records read before are still held: Import stores them.
wait_for 0 reader press "$SHEET" 'Import' || fail "Import is not offered"
wait_for 0 says "2 QSO(s) successful imported " || fail "the held records were not imported"
wait_for 0 says "Finished" || fail "the import did not finish"
stored="$(sqlite3 -cmd ".timeout 5000" "$LOG" "select group_concat(callsign, ' ') from (select callsign from logbook order by id)")"
[ "$stored" = "OK1AB W1AW" ] || fail "stored: $stored"
echo "contest import: unreadable text tried three times, a file written since listed when the panel is shown again, unreadable ADX alerted, held records imported"
