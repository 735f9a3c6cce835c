#!/usr/bin/env bash
# The real paper QSL window on an X display books cards that arrive as UDP
# datagrams: a card that comes while the operator is half-way through typing
# a call neither takes the typing away nor is lost to a look-up of the half
# call; with "Confirm received cards at once" each card line confirms the one
# QSO on its band within 10 minutes (both ends included), and a line that
# fits two QSOs or none changes nothing; nor does Return on a QSO still listed
# with the letter it had before a card from the network booked it.
# Arguments: program, screenreader, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox python3 ss
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
fail_details() {
  echo "marks: $(marks)"
}
LOG="$ROOT/Documents/A.tavl"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" "INSERT INTO logbook (id,date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,datetime) VALUES
    (1,'2024-03-05','1742','OK1AB','20m',14025,'CW','599','599','S','-','-','2024-03-05 17:42:00'),
    (2,'2024-03-06','0900','OK1AB','40m',7025,'CW','599','599','Q','-','-','2024-03-06 09:00:00'),
    (3,'2024-03-06','0905','OK1AB','40m',7026,'CW','599','599','-','-','-','2024-03-06 09:05:00');
  INSERT INTO prefs VALUES ('mycall','DL1TVK');" || fail "QSOs"
marks() { sqlite3 -cmd ".timeout 5000" "$LOG" "select group_concat(qsl, '') from (select qsl from logbook order by id)" 2>/dev/null; }
PORT="$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
card() {  # the datagram's text, with \n between its lines
  python3 -c 'import socket, sys; socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(sys.argv[1].encode().decode("unicode_escape").encode(), ("127.0.0.1", int(sys.argv[2])))' "$1" "$PORT"
}
start_logging_window "QslSocketPort=$PORT"

CARDS='Paper QSLs Received'
wait_for 0 reader menu "$WIN" 'Paper QSLs Received...' || fail "the paper QSL item could not be chosen"
wait_for 0 reader windows "$CARDS" || fail "no paper QSL window"
listening() { [ -n "$(ss -Hlun "sport = :$PORT" 2>/dev/null)" ]; }
wait_for 0 listening || fail "nothing listens on UDP port $PORT"
W="$(xdotool search --all --onlyvisible --pid "$PID" --name "^$CARDS\$" 2>/dev/null | head -1)"
[ -n "$W" ] || fail "the paper QSL window is not on the screen"

# A card while "ok1" is typed: the typing goes on in the call field, and the
# whole call is looked up; its first QSO (sorted by letter: "-" first) is
# confirmed with Return.
send_text "$W" ok1 || fail "the paper QSL window did not take the focus"
card 'From: OK1AB\nDate: 06.03.24 Time: 09:00 Band: 40m'
card_shown() { reader texts "$CARDS" 2>/dev/null | grep -Fqx OK1AB; }
wait_for 0 card_shown || fail "the card was not taken: $(reader texts "$CARDS" | tr '\n' /)"
send_text "$W" ab || fail "the paper QSL window lost the focus"
send_keys "$W" Return || fail "no Return"
third_booked() { [ "$(marks)" = SQR ]; }
send_keys "$W" Return || fail "no second Return"
wait_for 0 third_booked || fail "the typed call's QSO was not booked: $(marks)"

# At once: 10 minutes after QSO 1 and before QSO 2 confirm them; a line that
# fits both 40m QSOs, one 11 minutes away and one whose band ends with a
# carriage return change nothing.
wait_for 0 reader press "$CARDS" 'Confirm received cards at once' || fail "no auto-confirm check box"
card 'From: OK1AB\nDate: 06.03.24 Time: 09:03 Band: 40m\nDate: 06.03.24 Time: 09:16 Band: 40m\nDate: 06.03.24 Time: 09:05 Band: 40m\r\nDate: 05.03.24 Time: 17:52 Band: 20m\nBand: 40m Time: 08:50 Date: 06.03.24'
both_booked() { [ "$(marks)" = XGR ]; }
wait_for 0 both_booked || fail "after the card the marks are $(marks), not XGR"
today="$(date -u +%F)"
[ "$(sqlite3 "$LOG" "select qslindate from logbook where id = 1")" = "$today" ] ||
  [ "$(sqlite3 "$LOG" "select qslindate from logbook where id = 1")" = "$(date +%F)" ] || fail "no date of receipt"
# Return on a listed QSO that a card from the network booked meanwhile (the
# list, read before, still shows "S"): it is booked already, nothing is
# written, its date of receipt stays.
sqlite3 -cmd ".timeout 5000" "$LOG" "update logbook set qslindate = '2020-01-01' where id = 1" || fail "planted date"
# The list, by letter: QSO 3, QSO 2, QSO 1.
send_keys "$W" ctrl+End Return || fail "no ctrl+End and Return"
# Then "w" on the first row: once it is written, the Return was handled.
send_keys "$W" ctrl+Home w || fail "no ctrl+Home and w"
third_reset() { [ "$(marks)" = XGW ]; }
wait_for 0 third_reset || fail "after Return and w the marks are $(marks), not XGW"
[ "$(sqlite3 -cmd ".timeout 5000" "$LOG" "select qslindate from logbook where id = 1")" = 2020-01-01 ] ||
  fail "the QSO booked from the network was booked again"
echo "passed"
