#!/usr/bin/env bash
# The real contest window on an X display sends this station's QSOs to LoTW
# through a stand-in TQSL, chosen from its Contest menu as an operator does:
# a TQSL folder that is not there is refused before anything else is asked
# or started; the question about the missing station location shows its
# whole text, and "Cancel" starts nothing; a failed run leaves the marks as
# they were, a successful one marks the QSOs, and the next request finds
# nothing new.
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
fail_details() {
  echo "alert texts: $("$READER" texts '^alert' 2>/dev/null | tr '\n' '/')"
}
LOG="$ROOT/Documents/A.tvcl"
sqlite3 "$ROOT/Documents/A.tavl" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" <"$CONTEST_SQL" || fail "contest log"
sqlite3 "$LOG" "CREATE TABLE IF NOT EXISTS history (datetime Timestamp,qso1 BLOB,qso2 BLOB);
  INSERT INTO prefs VALUES ('appname','Tavrikon'),('C_DB_Version','1'),('ContestName','General Contest'),
    ('MyCallsign','DL1AAA'),('ExchangeToSend',''),('lotwlocation','');" || fail "contest settings"
# The stand-in TQSL: a line per start in $ROOT/tqsl.runs, its exit status from $ROOT/tqsl.exit.
cat >"$ROOT/tqsl" <<EOF
#!/bin/sh
echo "\$*" >> "$ROOT/tqsl.runs"
exit "\$(cat "$ROOT/tqsl.exit")"
EOF
chmod +x "$ROOT/tqsl"
TQSLDIR="$ROOT/tqsl-data/.tqsl"
start_with_contest_window "tqslUrlStringSecured=$ROOT/tqsl" "tqslFolderUrlStringSecured=$TQSLDIR"
for p in "c_frequency <14025.0>" "c_mode <'CW'>" "c_callsign <'OK1AB'>" "c_rstRX <'599'>"; do
  contest --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.ContestWindow ${p% *} "${p#* }" \
    >/dev/null || fail "${p% *}"
done
contest --method org.tavrikon.Tavrikon.ContestWindow.c_logQSO >/dev/null || fail "c_logQSO"
mark() { sqlite3 -cmd ".timeout 5000" "$LOG" "select lotw from logbook where callsign = 'OK1AB'" 2>/dev/null; }
saved() { [ -n "$(mark)" ]; }
wait_for 0 saved || fail "the QSO was not saved"

WIN='\|.*A\.tvcl'
ITEM='Upload new QSOs from this station to LoTW'
alert_says() {  # texts the alert open now shows, each a line of its own
  local texts t
  texts="$(reader texts '^alert' 2>/dev/null)" || return 1
  for t in "$@"; do grep -Fqx -- "$t" <<<"$texts" || return 1; done
}
# The window sets its items as their menu opens: the submenu is opened first.
menu_shown() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$PID" --name '' 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
menu_gone() { ! menu_shown; }
upload() {
  local w
  w="$(xdotool search --all --onlyvisible --pid "$PID" --name 'A\.tvcl' 2>/dev/null | head -1)"
  [ -n "$w" ] || fail "no contest window on the screen"
  send_keys "$w" alt+c || fail "the contest window did not take the focus"
  wait_for 0 menu_shown || fail "the Contest menu did not open"
  xdotool key Escape
  wait_for 0 menu_gone || fail "the Contest menu stayed open"
  wait_for 0 reader menu "$WIN" "$ITEM" || fail "the LoTW item could not be chosen"
}
answer() {  # button of the alert open now, and the alert gone
  wait_for 0 reader press '^alert' "$1" || fail "no button \"$1\""
  gone() { ! reader windows 2>/dev/null | grep -q '^alert'; }
  wait_for 0 gone || fail "the alert stayed open"
}
# "Continue": TQSL's report may follow before the question is seen gone.
go_on() {
  wait_for 0 reader press '^alert' Continue || fail "no button Continue"
  asked() { alert_says "You haven't selected a LoTW certificate to sign:"; }
  wait_for 0 eval '! asked' || fail "the question stayed open"
}
echo 0 >"$ROOT/tqsl.exit"

# The folder is not there: refused at once, before the question about the location.
upload
wait_for 0 alert_says "Can't use tqsl:" ".tqsl folder not found!" ||
  fail "no refusal of the missing folder: $(reader texts '^alert')"
answer Okay
[ ! -e "$ROOT/tqsl.runs" ] || fail "TQSL was started without its folder"

# With the folder: the question, all of it in the box; "Cancel" starts nothing.
mkdir -p "$TQSLDIR"
upload
wait_for 0 alert_says "You haven't selected a LoTW certificate to sign:" "TQSL will use your default values!" ||
  fail "the question does not show its text: $(reader texts '^alert')"
answer Cancel
[ ! -e "$ROOT/tqsl.runs" ] || fail "TQSL was started after Cancel"
[ "$(mark)" = W ] || fail "the mark changed after Cancel: $(mark)"

# A run that ends with status 8 marks nothing; status 0 marks the QSO.
echo 8 >"$ROOT/tqsl.exit"
upload
wait_for 0 alert_says "You haven't selected a LoTW certificate to sign:" || fail "no question before the run"
go_on
wait_for 0 alert_says "tqsl Error" "All QSOs were duplicates or out of date range" ||
  fail "no report of status 8: $(reader texts '^alert')"
answer Okay
[ "$(wc -l <"$ROOT/tqsl.runs")" = 1 ] || fail "TQSL runs: $(cat "$ROOT/tqsl.runs")"
[ "$(mark)" = W ] || fail "status 8 marked the QSO: $(mark)"
echo 0 >"$ROOT/tqsl.exit"
upload
wait_for 0 alert_says "You haven't selected a LoTW certificate to sign:" || fail "no question before the second run"
go_on
wait_for 0 alert_says "Success!" "1 QSOs signed and uploaded" || fail "no success: $(reader texts '^alert')"
answer Okay
[ "$(mark)" = S ] || fail "the QSO was not marked: $(mark)"
# Twice in a row: nothing is new now.
upload
wait_for 0 alert_says "No QSOs uploaded!" "No new QSOs found" || fail "the QSO was offered again: $(reader texts '^alert')"
answer Okay
[ "$(wc -l <"$ROOT/tqsl.runs")" = 2 ] || fail "TQSL runs: $(cat "$ROOT/tqsl.runs")"
echo "contest LoTW upload: refusals, question, failed and successful runs as the operator sees them"
