#!/usr/bin/env bash
# The real program on an X display (openbox) asks a HamQTH-style callbook on
# 127.0.0.1 for K1XY, typed in lower case; "Clear and Reset Entry" from the
# Logbook menu takes the answer away with the entry, and the same call typed
# again is asked again: its name comes back instead of an empty entry.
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

start_hamqth_callbook "'<callsign>K1XY</callsign><nick>Bob</nick><qth>Springfield</qth>' if call == 'K1XY' else None" \
  Drawer_is_open=true XML_Use_Data=1

LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
db "$LOGBOOK" <"$TEMPLATE" || fail "logbook from the template"

start_program "$LOGBOOK"
answer_country_question

value_is() { [ "$(reader value "$MAIN" "$1")" = "$2" ]; }
asked() { grep -cx K1XY "$HOME_DIR/fake.out"; }

main_type Callsign k1xy
main_type kHz 14025
# Without a credential service the old settings' password serves this run
# only, which the program says once, at its first lookup.
wait_for 0 quiet reader press "$ALERT" "OK" || fail "no note about the password: $(reader windows)"
wait_for 0 no_window "$ALERT" || fail "the note about the password stayed"
wait_for 0 value_is Name Bob || fail "K1XY's name did not come: '$(reader value "$MAIN" Name)'"
[ "$(asked)" = 1 ] || fail "K1XY was asked $(asked) times"

wait_for 0 quiet reader menu "$MAIN" 'Clear and Reset Entry' || fail "no Clear and Reset Entry item"
wait_for 0 value_is Callsign "" || fail "the call stayed after Clear and Reset Entry"
[ -z "$(reader value "$MAIN" Name)" ] || fail "the name stayed after Clear and Reset Entry"

main_type Callsign k1xy
main_type kHz 14025
wait_for 0 bash -c "[ \$(grep -cx K1XY '$HOME_DIR/fake.out') -ge 2 ]" || fail "K1XY typed again was not asked again"
wait_for 0 value_is Name Bob || fail "K1XY's name did not come back: '$(reader value "$MAIN" Name)'"
echo "1 passed, 0 failed"
