#!/usr/bin/env bash
# The real program on an X display (openbox) asks a HamQTH-style callbook on
# 127.0.0.1 while the operator types calls in lower case. K1XY is answered
# with a name and QTH; the call typed over it is not in the callbook: the
# name and QTH of K1XY go, and the QSO saved for the new call carries none
# of them. A name the operator typed stays and is saved.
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

start_hamqth_callbook "'<callsign>K1XY</callsign><nick>Bob</nick><qth>Springfield</qth><grid>FN42ab</grid>' if call == 'K1XY' else None" \
  Drawer_is_open=true XML_Use_Data=1

LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
db "$LOGBOOK" <"$TEMPLATE" || fail "logbook from the template"

start_program "$LOGBOOK"
answer_country_question

value_is() { [ "$(reader value "$MAIN" "$1")" = "$2" ]; }
asked() { grep -cx "$1" "$HOME_DIR/fake.out"; }

for typed in "" "Robert"; do
  main_type Callsign k1xy
  main_type kHz 14025
  if [ -z "$typed" ]; then
    # Without a credential service the old settings' password serves this
    # run only, which the program says once, at its first lookup.
    wait_for 0 quiet reader press "$ALERT" "OK" || fail "no note about the password: $(reader windows)"
    wait_for 0 no_window "$ALERT" || fail "the note about the password stayed"
  fi
  wait_for 0 value_is Name Bob || fail "K1XY's name did not come: '$(reader value "$MAIN" Name)'"
  [ "$(reader value "$MAIN" QTH)" = "Springfield" ] || fail "K1XY's QTH did not come"
  [ -z "$typed" ] || main_type Name "$typed"
  n="$(asked ZZ9ZZZ)"
  main_type Callsign zz9zzz
  main_type Mode cw
  wait_for 0 bash -c "[ \$(grep -cx ZZ9ZZZ '$HOME_DIR/fake.out') -gt $n ]" || fail "ZZ9ZZZ was not looked up"
  wait_for 0 value_is Name "$typed" || fail "the name shows '$(reader value "$MAIN" Name)', '$typed' expected"
  [ -z "$(reader value "$MAIN" QTH)" ] || fail "K1XY's QTH stayed for ZZ9ZZZ"
  shot "next-call$typed" "$MAIN_X"
  before="$(db "$LOGBOOK" "SELECT count(*) FROM logbook WHERE callsign = 'ZZ9ZZZ'")"
  reader press "$MAIN" 'Save QSO' || fail "no Save QSO button"
  wait_for 0 bash -c "[ \$(sqlite3 -cmd '.timeout 120000' '$LOGBOOK' \"SELECT count(*) FROM logbook WHERE callsign = 'ZZ9ZZZ'\") -gt $before ]" ||
    fail "ZZ9ZZZ was not saved: $(reader texts "$ALERT")"
  stored="$(db "$LOGBOOK" "SELECT name || '|' || qth || '|' || locator FROM logbook WHERE callsign = 'ZZ9ZZZ' ORDER BY id DESC LIMIT 1")"
  [ "$stored" = "$typed||" ] || fail "ZZ9ZZZ was saved with '$stored', '$typed||' expected"
done
echo "1 passed, 0 failed"
