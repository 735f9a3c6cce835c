#!/usr/bin/env bash
# The DXCC statistics renewed from the Logbook menu of the real program on
# the synced logbook: every entity of the country list gets its main, 60 m
# and satellite row, an entity without QSOs an empty main row; the entity of
# the QSO logged before holds its letters. Renewed a second time, the table
# is the same.
# Arguments: program, screenreader.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
start_on_synced_logbook
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2" >/dev/null; }

set_prop callsign "<'DL1SYN'>" && set_prop frequency "<14025.0>" && set_prop mode "<'CW'>" || fail "the entry over D-Bus"
looked_up() { ! call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow headingToCountry | grep -q '<0>'; }
wait_for 0 looked_up || fail "the call was not looked up"
call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "logQSO"
stored() { [ "$(q "SELECT count(*) FROM logbook WHERE callsign='DL1SYN'")" = 1 ]; }
wait_for 0 stored || fail "the QSO is not in the synced logbook"

alert_says() { reader texts '^alert' 2>/dev/null | grep -Fqx "$1"; }
# Rows by key range: main, 60 m, satellite; the empty main rows; DL's main row.
table() {
  q "SELECT sum(dxccadif < 1000), sum(dxccadif BETWEEN 1000 AND 1999), sum(dxccadif >= 2000),
       sum(dxccadif < 1000 AND info = ''), (SELECT info FROM dxlist WHERE dxccadif = 230) FROM dxlist"
}
renew() {
  wait_for 0 reader menu "$WIN" 'Renew DXCC Statistics' || fail "the renewal could not be chosen"
  wait_for 0 alert_says 'Finished' || fail "the renewal did not finish: $(reader texts '^alert' 2>/dev/null | tr '\n' /)"
  wait_for 0 reader press '^alert' OK || fail "no OK in the alert"
  wait_for 0 no_alert || fail "the alert stayed"
}
renew
FIRST="$(table)"
IFS='|' read -r mains sixties sats empties dl <<<"$FIRST"
[ "${sixties:-0}" -gt 300 ] || fail "the 60 m rows are not one per entity: $FIRST"
[ "$mains" = "$sixties" ] && [ "$sats" = "$sixties" ] || fail "main, 60 m and satellite rows differ in number: $FIRST"
[ "$empties" = $((mains - 1)) ] || fail "the entities without QSOs have no empty main row each: $FIRST"
[ "$dl" = '... ... ... ... W.. ... ... ... ... ... ... ...' ] || fail "DL's main string is '$dl'"
echo "ok: every entity has its three rows, the worked one its letters"

renew
[ "$(table)" = "$FIRST" ] || fail "the second renewal gave $(table), the first $FIRST"
echo "ok: renewed twice, the same table"
echo "passed"
