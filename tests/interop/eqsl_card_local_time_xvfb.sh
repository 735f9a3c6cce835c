#!/usr/bin/env bash
# The real logging window asks a stand-in eQSL site for the cards of the
# selected QSOs from its QSL menu while the operator logs in local time (here
# Berlin's, an hour off UTC): each card is asked for with the date and time
# the logbook holds, the ones its eQSL upload sends, not an hour earlier; a
# plus sign in the mode travels as "%2B" and a blank as "+".
# Arguments: program, screenreader, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
SITE="$(dirname "$(realpath "$0")")/eqsl_site.py"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox python3
skip_without_accessibility_bus
[ -e /usr/share/zoneinfo/Europe/Berlin ] || { echo "skipped: no zone Europe/Berlin"; exit 0; }
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
fail_details() {
  echo "asked: $(grep GeteQSL "$ROOT/site/requests" 2>/dev/null)"
}
LOG="$ROOT/Documents/A.tavl"
mkdir -p "$ROOT/site"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" "INSERT INTO logbook (id,date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,datetime) VALUES
    (1,'2024-03-07','0905','OK1AB','2m',144300,'C4FM+','59','59','-','-','X','2024-03-07 09:05:00'),
    (2,'2024-07-01','0030','OK1AC','20m',14250,'DIGITAL VOICE','59','59','-','-','X','2024-07-01 00:30:00');
  INSERT INTO prefs VALUES ('mycall','DL1TVK'),('eqsluser','DL1TVK'),('eqslpassword','$(printf 'secret' | base64)');" ||
  fail "QSOs"
# The cards asked for: a page asked twice on the wire (the network layer may
# send a request again on a connection the site closed) is one card.
asked() { grep 'GET /qslcard/GeteQSL.cfm' "$ROOT/site/requests" 2>/dev/null | sort -u | grep -c .; }

start_site site
export TZ=Europe/Berlin
start_logging_window "EqslWebHost=$SITE_URL" "UseLocalTimeZone=true"

main="$(xdotool search --all --onlyvisible --pid "$PID" --name 'A\.tavl$' 2>/dev/null | head -1)"
[ -n "$main" ] || fail "no logging window on the screen"
# Both QSOs selected: a click on one, then the table's select-all.
wait_for 0 reader cell "$WIN" OK1AB >/dev/null || fail "OK1AB is not in the table"
read -r x y w h <<<"$(reader cell "$WIN" OK1AB)"
wait_focus "$main" || fail "the logging window did not take the focus"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
wait_for 0 reader selected "$WIN" OK1AB || fail "the click did not select OK1AB"
send_keys "$main" ctrl+a || fail "the logging window lost the focus"
wait_for 0 reader selected "$WIN" OK1AC || fail "select-all did not select OK1AC"

open_qsl_menu_once
wait_for 0 reader menu "$WIN" 'Load eQSL Images' || fail "the card item could not be chosen"
both_asked() { [ "$(asked)" = 2 ]; }
wait_for 0 both_asked || fail "$(asked) cards asked for, not 2"
card_asked() { grep -Fq "GET /qslcard/GeteQSL.cfm?Username=DL1TVK&Password=secret&$1" "$ROOT/site/requests"; }
card_asked 'CallsignFrom=OK1AB&QSOBand=2m&QSOMode=C4FM%2B&QSOYear=2024&QSOMonth=3&QSODay=7&QSOHour=9&QSOMinute=5' ||
  fail "the March card was not asked for at 09:05 on 7 March"
card_asked 'CallsignFrom=OK1AC&QSOBand=20m&QSOMode=DIGITAL+VOICE&QSOYear=2024&QSOMonth=7&QSODay=1&QSOHour=0&QSOMinute=30' ||
  fail "the July card was not asked for at 00:30 on 1 July"
echo "passed"
