#!/usr/bin/env bash
# The LoTW DXCC credits imported from the Logbook menu while another program
# holds the logbook (an exclusive transaction on a file outside the
# documents folder, so with a rollback journal: readers are kept out too)
# for longer than the writes' own waits (SQLite's, the second try): the run
# waits for the file, the window goes on meanwhile, and once the other
# program lets go every found QSO gets its credits and the report says so,
# with no write refused.
# Arguments: program, screenreader, holdfile, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
HOLDFILE="$(realpath "$3")"
LOGBOOK_SQL="$4"
HOLD="${TVK_CREDIT_HOLD_SECONDS:-25}"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
HOLDER=""
FEEDER=""
end_hold() {
  [ -n "$FEEDER" ] && kill_child "$FEEDER"
  [ -n "$HOLDER" ] && kill_child "$HOLDER"
  FEEDER=""
  HOLDER=""
}
trap 'end_hold; cleanup' EXIT
mkdir -p "$ROOT/Logs"
LOG="$ROOT/Logs/A.tavl"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" "INSERT INTO prefs VALUES ('mycall','DL1TVK');
  INSERT INTO logbook (id, date, time, callsign, band, qrg, mode, rsttx, rstrx, dxcc, cq, itu, cnt, datetime, dxccadif)
  VALUES (1, '2024-05-01', '1000', 'DL1ABC', '20m', 14025, 'CW', '599', '599', 'DL', 14, 28, 'Eu', '2024-05-01 10:00:00', 230),
         (2, '2024-05-11', '1000', 'EA8AB', '20m', 14074, 'FT8', '599', '599', 'EA8', 33, 36, 'Af', '2024-05-11 10:00:00', 29);" ||
  fail "QSOs"
cat >"$ROOT/credits.adi" <<'ADI'
ARRL Logbook of the World DXCC QSL Card Report
<APP_LoTW_NUMREC:1>3
<APP_LoTW_DXCCRecord_Call:6>DL1TVK
<eoh>
<CALL:6>DL1ABC<BAND:3>20M<APP_LoTW_MODEGROUP:2>CW<CREDIT_GRANTED:12>DXCC,DXCC_CW<QSO_DATE:8>20240501<eor>
<CALL:5>EA8AB<BAND:3>20M<APP_LoTW_MODEGROUP:4>DATA<CREDIT_GRANTED:4>DXCC<QSO_DATE:8>20240511<eor>
<CALL:5>K9ZZZ<BAND:3>20M<APP_LoTW_MODEGROUP:2>CW<CREDIT_GRANTED:4>DXCC<QSO_DATE:8>20240512<eor>
ADI

# The logging window on that logbook (the settings as start_logging_window writes them).
printf '[General]\nHamQslUrl=http://127.0.0.1:1/solar101sc.php\nNetatmoApiHost=http://127.0.0.1:1\nClublogApiBase=http://127.0.0.1:1\n' \
  >"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
openbox >"$ROOT/openbox.log" 2>&1 &
OPENBOX_PID=$!
"$BIN" "$LOG" >"$ROOT/out.log" 2>&1 &
PID=$!
WIN='^frame\|.*A\.tavl$'
wait_ready "the logging window" reader windows "$WIN" || fail "no logging window"
later_pressed() { reader press '^alert' 'Maybe later' >/dev/null 2>&1; }
wait_for 0 later_pressed || fail "no country-data note"

CREDITS='^dialog\|Import DXCC credits$'
PANEL='Select the DXCC credit file'
wait_for 0 reader menu "$WIN" 'Import LoTW DXCC Credits...' || fail "the credit import could not be chosen"
wait_for 0 reader windows "$CREDITS" || fail "no credit import window"
wait_for 0 reader press "$CREDITS" 'Read file…' || fail "no Read file button"
D=""
panel() { D="$(xdotool search --all --onlyvisible --pid "$PID" --name "^$PANEL\$" 2>/dev/null | head -1)"; [ -n "$D" ]; }
wait_for 0 panel || fail "no file panel"
send_keys "$D" ctrl+a || fail "the file panel did not take the focus"
send_text "$D" "$ROOT/credits.adi" || fail "the file panel lost the focus"
send_keys "$D" Return || fail "no Return in the file panel"
report() { reader value "$CREDITS" '' 2>/dev/null; }
read_in() { report | grep -Fq '3 DXCC credits for DL1TVK found'; }
wait_for 0 read_in || fail "the credit file was not read: $(report | tr '\n' '/')"

mkfifo "$ROOT/hold.in"
sleep 100000 >"$ROOT/hold.in" &
FEEDER=$!
"$HOLDFILE" "$LOG" "BEGIN EXCLUSIVE" <"$ROOT/hold.in" >"$ROOT/hold.out" 2>&1 &
HOLDER=$!
held() { grep -q '^held' "$ROOT/hold.out"; }
wait_for 0 held || fail "the other program did not take the logbook"
wait_for 0 reader press "$CREDITS" 'Import' || fail "no Import button"
# The hold lasts beyond the writes' own waits; the window answers meanwhile.
sleep "$HOLD"
reader texts "$WIN" >/dev/null || fail "the logging window did not answer while the logbook was held"
report | grep -q 'QSO credits updated' && fail "the run ended while the logbook was held: $(report | tr '\n' '/')"
echo >"$ROOT/hold.in"
wait "$HOLDER" 2>/dev/null
HOLDER=""
end_hold
finished() { report | grep -q 'QSO credits updated'; }
wait_for 0 finished || fail "the run did not end once the logbook was free"
report | grep -Fxq '2 QSO credits updated' || fail "not every found QSO got its credits: $(report | tr '\n' '/')"
report | grep -q '^Error' && fail "a write was refused: $(report | tr '\n' '/')"
report | grep -Fq 'QSO not found: 2024-05-12 K9ZZZ 20m CW' || fail "the record without a QSO is not listed"
stored="$(sqlite3 "$LOG" "select callsign || '=' || credits from logbook order by id" | tr '\n' ' ')"
[ "$stored" = "DL1ABC=DXCC,DXCC_CW EA8AB=DXCC " ] || fail "the logbook holds: $stored"
echo "ok: the credits wait for the logbook another program holds, and are all stored once it is free"
echo "passed"
