#!/usr/bin/env bash
# The real program on an X display (openbox) fills two logged QSOs from a
# HamQTH-style callbook on 127.0.0.1 through its window for many QSOs, also
# after its note that the password serves this session only. The
# operator types a QTH into one result and clicks Save while the cell is
# still being edited: that QSO is written with the typed QTH and the name
# from the callbook.
set -uo pipefail
BIN="$1"
READER="$2"
TEMPLATE="$3"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 xprop openbox python3
skip_without_accessibility_bus
X_SCREEN="${X_SCREEN:-1366x768}" in_x_session "$0" "$@"

source "$(dirname "$0")/operator_at_x.sh"
openbox_and_callbook

start_hamqth_callbook "'<callsign>%s</callsign><nick>Op%s</nick>' % (call, call[-1:])" Drawer_is_open=false

LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
db "$LOGBOOK" <"$TEMPLATE" || fail "logbook from the template"
for n in 1 2; do
  call_n="QQ${n}AAA"
  db "$LOGBOOK" "INSERT INTO logbook (id, date, time, callsign, band, qrg, mode, rsttx, rstrx, qsl, lotwqsl, eqsl,
    dxcc, cq, itu, cnt, datetime, power, dxccadif, name, qth, clublog) VALUES ($n, '2024-05-01', '120$n', '$call_n',
    '20m', 14020, 'CW', '599', '599', '-', '-', '-', 'DL', '14', '28', 'EU', '2024-05-01 12:0$n:00', '100', 230,
    '', '', 'W')" || fail "a QSO into the logbook"
done

start_program "$LOGBOOK"
answer_country_question

click_on() {  # reader's window, name
  local x y w h
  read -r x y w h < <(reader place "$1" "$2") || return 1
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
wait_for 0 focus_window "$MAIN_X" || fail "the logging window did not take the focus"
wait_for 0 click_on "$MAIN" "QQ1AAA" || fail "no logged QSO in the table"
xdotool key --clearmodifiers ctrl+a
two_selected() { shows "$MAIN" "2 / 2 selected QSOs"; }
wait_for 0 two_selected || fail "the two QSOs were not selected"
# The QSO menu opened as by the operator, so that its items are checked:
# alt+q opens the QSL menu; the QSO menu is five to its left.
send_keys "$(xdotool search --onlyvisible --name "$MAIN_X" | head -1)" alt+q || fail "the logging window lost the focus"
wait_for 0 menus_open "$PID" 1 || fail "the QSL menu did not open"
xdotool key --clearmodifiers Left Left Left Left Left
wait_for 0 quiet reader menu "$MAIN" 'Complete from HamQTH...' || fail "no Complete from HamQTH menu item"

FILL='\|Callbook data for the selected QSOs$'
# Without a credential service the password of the old settings serves this
# run only, which the program says once, here at the window's first lookup:
# a note, after which the lookups go on.
wait_for 0 quiet reader press "$ALERT" "OK" || fail "no note about the password: $(reader windows)"
wait_for 0 no_window "$ALERT" || fail "the note about the password stayed"
# A result row appears once its call is answered.
both_answered() { quiet reader place "$FILL" "QQ1AAA" && quiet reader place "$FILL" "QQ2AAA"; }
wait_for 0 both_answered || fail "the window did not list both answers: $(reader windows | tr "\n" " ")"
wait_for 0 focus_window '^Callbook data for the selected QSOs$' || fail "the window did not take the focus"
# The QTH cell of QQ2AAA: the row of its call, the column of its header.
read -r _ y _ h < <(reader place "$FILL" "QQ2AAA") || fail "no row for QQ2AAA"
read -r x _ w _ < <(reader place "$FILL" "QTH") || fail "no QTH column"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
row_selected() { reader selected "$FILL" "QQ2AAA"; }
wait_for 0 row_selected || fail "the row of QQ2AAA was not selected"
# F2 opens the cell's editor; the text goes in behind it.
send_keys "$(xdotool search --onlyvisible --name '^Callbook data for the selected QSOs$' | head -1)" F2 ||
  fail "the window did not hold the focus"
xdotool type --delay 40 "Town"
wait_for 0 click_on "$FILL" "Save" || fail "no Save button"
closed() { no_window "$FILL"; }
wait_for 0 closed || fail "the window stayed open"
saved() { [ "$(db "$LOGBOOK" "SELECT qth FROM logbook WHERE id = 2")" = "Town" ]; }
wait_for 0 saved || fail "the typed QTH was not saved: $(db "$LOGBOOK" "SELECT id, name, qth FROM logbook")"
[ "$(db "$LOGBOOK" "SELECT name FROM logbook WHERE id = 2")" = "OpA" ] ||
  fail "the callbook name was not saved with it: $(db "$LOGBOOK" "SELECT id, name, qth FROM logbook")"
[ "$(db "$LOGBOOK" "SELECT name FROM logbook WHERE id = 1")" = "" ] || fail "the QSO not selected was changed"
echo "1 passed, 0 failed"
