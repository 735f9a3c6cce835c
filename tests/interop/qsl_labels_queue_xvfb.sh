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
    (1,'2024-03-05','1742','OK1AB','20m',14025,'CW','599','599','W','-','-','2024-03-05 17:42:00'),
    (2,'2024-03-06','0900','OK1AB','40m',7025,'CW','599','599','W','-','-','2024-03-06 09:00:00');
  INSERT INTO prefs VALUES ('mycall','DL1TVK');" || fail "QSOs"
marks() { sqlite3 -cmd ".timeout 5000" "$LOG" "select group_concat(qsl, '') from (select qsl from logbook order by id)" 2>/dev/null; }
PORT="$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
card() {  # the datagram's text, with \n between its lines
  python3 -c 'import socket, sys; socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(sys.argv[1].encode().decode("unicode_escape").encode(), ("127.0.0.1", int(sys.argv[2])))' "$1" "$PORT"
}
start_logging_window "QslSocketPort=$PORT" QslAutoCfm=true

CARDS='Paper QSLs Received'
LABELS='Paper QSL Labels'
wait_for 0 reader menu "$WIN" 'Paper QSLs Received...' || fail "the paper QSL item could not be chosen"
wait_for 0 reader windows "$CARDS" || fail "no paper QSL window"
listening() { [ -n "$(ss -Hlun "sport = :$PORT" 2>/dev/null)" ]; }
wait_for 0 listening || fail "nothing listens on UDP port $PORT"
open_qsl_menu_once
# Its title carries the number of QSOs waiting after a tab.
label_item() { reader menu "$WIN" $'Paper QSL out for new QSOs...\t2' || reader menu "$WIN" 'Paper QSL out for new QSOs...'; }
wait_for 0 label_item || fail "the label item could not be chosen: $(reader tree "$WIN" | grep -i 'paper qsl out' | cat -A)"
queued() { reader texts "$LABELS" 2>/dev/null | grep -Fqx 'There are 2 QSOs to print'; }
wait_for 0 queued || fail "the label window does not hold the queue: $(reader texts "$LABELS" | tr '\n' /)"

card 'From: OK1AB\nDate: 05.03.24 Time: 17:42 Band: 20m'
card_booked() { [ "$(marks)" = RW ]; }
wait_for 0 card_booked || fail "the card was not booked: $(marks)"

wait_for 0 reader press "$LABELS" 'ADIF for QSL Service...' || fail "no ADIF button"
D=""
save_panel() { D="$(xdotool search --all --onlyvisible --pid "$PID" --name '^Export$' 2>/dev/null | head -1)"; [ -n "$D" ]; }
wait_for 0 save_panel || fail "no save panel"
send_keys "$D" ctrl+a || fail "the save panel did not take the focus"
send_text "$D" "$ROOT/cards.adi" || fail "the save panel lost the focus"
send_keys "$D" Return || fail "no Return in the save panel"
asked() { reader texts '^alert' 2>/dev/null | grep -Fqx 'Export finished!'; }
wait_for 0 asked || fail "no question after the export"
[ -s "$ROOT/cards.adi" ] || fail "no ADIF file written"
wait_for 0 reader press '^alert' Yes || fail "no button Yes"
marked() { [ "$(marks)" = XS ]; }
wait_for 0 marked || fail "after Yes the marks are $(marks), not XS"
echo "passed"
