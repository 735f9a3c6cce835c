#!/usr/bin/env bash
# The DXCC statistics renewed from the Logbook menu of the real logging
# window while another program holds the logbook (an exclusive transaction
# on a file outside the documents folder, past SQLite's own wait): the alert
# says they could not be stored, and the cached strings stay as they were;
# renewed again once the other program lets go, the alert says "Finished"
# and the strings hold the QSOs that were not yet counted.
# Arguments: program, screenreader, holdfile, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
HOLDFILE="$(realpath "$3")"
LOGBOOK_SQL="$4"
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
  INSERT INTO logbook (id, date, time, callsign, band, qrg, mode, rsttx, rstrx, qsl, lotwqsl, dxcc, cq, itu, cnt, datetime, dxccadif)
  VALUES (1, '2024-05-01', '1000', 'DL1ABC', '20m', 14025, 'CW', '599', '599', 'R', 'N', 'DL', 14, 28, 'Eu', '2024-05-01 10:00:00', 230);" ||
  fail "QSOs"
# Stored before the program starts: the cache does not know it yet.
main() { sqlite3 -cmd '.timeout 120000' "$LOG" "select coalesce((select info from dxlist where dxccadif = 230), 'none')"; }

printf '[General]\nHamQslUrl=http://127.0.0.1:1/solar101sc.php\nNetatmoApiHost=http://127.0.0.1:1\nClublogApiBase=http://127.0.0.1:1\n' \
  >"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
start_program_at_x '^frame\|.*A\.tavl$' "no logging window" "$LOG"
[ "$(main)" = none ] || fail "the strings were there before any renewal: $(main)"

mkfifo "$ROOT/hold.in"
sleep 100000 >"$ROOT/hold.in" &
FEEDER=$!
"$HOLDFILE" "$LOG" "BEGIN EXCLUSIVE" <"$ROOT/hold.in" >"$ROOT/hold.out" 2>&1 &
HOLDER=$!
held() { grep -q '^held' "$ROOT/hold.out"; }
wait_for 0 held || fail "the other program did not take the logbook"
alert_says() { reader texts '^alert' 2>/dev/null | grep -Fqx "$1"; }
wait_for 0 reader menu "$WIN" 'Renew DXCC Statistics' || fail "the renewal could not be chosen"
wait_for 0 alert_says 'The DXCC statistic could not be stored.' ||
  fail "no word that nothing was stored: $(reader texts '^alert' 2>/dev/null | tr '\n' /)"
reader texts '^alert' | grep -Fqx 'Finished' && fail "a renewal that stored nothing is told as finished"
echo >"$ROOT/hold.in"
wait "$HOLDER" 2>/dev/null
HOLDER=""
end_hold
[ "$(main)" = none ] || fail "the refused renewal changed the strings: $(main)"
wait_for 0 reader press '^alert' OK || fail "no OK in the alert"
wait_for 0 no_alert || fail "the alert stayed"
echo "ok: a renewal the held logbook refuses says so and changes nothing"

wait_for 0 reader menu "$WIN" 'Renew DXCC Statistics' || fail "the renewal could not be chosen again"
wait_for 0 alert_says 'Finished' || fail "the second renewal did not finish: $(reader texts '^alert' 2>/dev/null | tr '\n' /)"
[ "$(main)" = '... ... ... ... P.. ... ... ... ... ... ... ...' ] || fail "the renewed string is $(main)"
echo "ok: renewed once the logbook is free"
echo "passed"
