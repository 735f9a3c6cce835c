#!/usr/bin/env bash
# The real program on an X display (openbox) asks a HamQTH-style callbook on
# 127.0.0.1 while the operator types calls in lower case. What the callbook
# said about one station stays with it:
# - K1XY's QSL route "Via Bureau" fills no manager; double-clicked in the
#   answer it does, and the next call entered (not in the callbook) takes it
#   away again: the QSO saved for that call has no manager;
# - DL1ABC's answer comes late, when VK2ABC is in the entry and placed by its
#   own answer: the local time shown stays VK2ABC's, not Berlin's.
set -uo pipefail
BIN="$1"
READER="$2"
TEMPLATE="$3"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 xprop openbox python3
skip_without_accessibility_bus
if [ ! -r /usr/share/zoneinfo/zone1970.tab ] || [ ! -e /usr/share/zoneinfo/Australia/Sydney ]; then
  echo "skipped: no time-zone table"
  exit 0
fi
X_SCREEN="${X_SCREEN:-1366x768}" in_x_session "$0" "$@"

source "$(dirname "$0")/operator_at_x.sh"
openbox_and_callbook

# DL1ABC's answer waits until the script lets it go (the file "go").
GO="$HOME_DIR/go"
start_hamqth_callbook "(lambda answers: answers[call]() if call in answers else None)({
  'K1XY': lambda: '<callsign>K1XY</callsign><qsl_via>Via Bureau</qsl_via><nick>Bob</nick>',
  'VK2ABC': lambda: '<callsign>VK2ABC</callsign><nick>Ian</nick><grid>QF56OD</grid>',
  'DL1ABC': lambda: [__import__('time').sleep(0.1) for _ in iter(lambda: not __import__('os').path.exists('$GO'), False)]
                    and None or '<callsign>DL1ABC</callsign><nick>Hans</nick><grid>JO62QM</grid>',
})" Drawer_is_open=true XML_Use_Data=1

LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
db "$LOGBOOK" <"$TEMPLATE" || fail "logbook from the template"

start_program "$LOGBOOK"
answer_country_question

value_is() { [ "$(reader value "$MAIN" "$1" 2>/dev/null)" = "$2" ]; }
asked() { grep -cx "$1" "$HOME_DIR/fake.out"; }
PANEL='\|Callbook$'

main_type Callsign k1xy
main_type kHz 14025
# Without a credential service the old settings' password serves this run
# only, which the program says once, at its first lookup.
wait_for 0 quiet reader press "$ALERT" "OK" || fail "no note about the password: $(reader windows)"
wait_for 0 no_window "$ALERT" || fail "the note about the password stayed"
wait_for 0 value_is Name Bob || fail "K1XY's name did not come: '$(reader value "$MAIN" Name)'"
[ -z "$(reader value "$MAIN" Manager)" ] || fail "the bureau was taken as the manager"

# The QSL route double-clicked in the answer goes into the manager field.
where=""
line_shown() { where="$(reader cell "$PANEL" "Via Bureau" 2>/dev/null)" && [ -n "$where" ]; }
wait_for 0 line_shown || fail "the answer shows no QSL route: $(reader windows)"
read -r x y w h <<<"$where"
xdotool windowraise "$(xdotool search --onlyvisible --name '^Callbook$' | head -1)"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
wait_for 0 value_is Manager "Via Bureau" || fail "the double-clicked QSL route is not the manager: '$(reader value "$MAIN" Manager)'"

n="$(asked ZZ9ZZZ)"
main_type Callsign zz9zzz
main_type Mode cw
wait_for 0 bash -c "[ \$(grep -cx ZZ9ZZZ '$HOME_DIR/fake.out') -gt $n ]" || fail "ZZ9ZZZ was not looked up"
wait_for 0 value_is Manager "" || fail "K1XY's route stayed as ZZ9ZZZ's manager: '$(reader value "$MAIN" Manager)'"
shot next-call "$MAIN_X"
reader press "$MAIN" 'Save QSO' || fail "no Save QSO button"
wait_for 0 bash -c "[ \$(sqlite3 -cmd '.timeout 120000' '$LOGBOOK' \"SELECT count(*) FROM logbook WHERE callsign = 'ZZ9ZZZ'\") -gt 0 ]" ||
  fail "ZZ9ZZZ was not saved: $(reader texts "$ALERT")"
stored="$(db "$LOGBOOK" "SELECT manager || '|' || name FROM logbook WHERE callsign = 'ZZ9ZZZ'")"
[ "$stored" = "|" ] || fail "ZZ9ZZZ was saved with manager and name '$stored'"

# DL1ABC is looked up, and its answer held back while VK2ABC is entered.
main_type Callsign dl1abc
main_type kHz 14026
wait_for 0 bash -c "[ \$(grep -cx DL1ABC '$HOME_DIR/fake.out') -gt 0 ]" || fail "DL1ABC was not looked up"
main_type Callsign vk2abc
main_type kHz 14027
wait_for 0 value_is Locator QF56OD || fail "VK2ABC's answer did not come: '$(reader value "$MAIN" Locator)'"
sydney() { TZ=Australia/Sydney date +%H:%M; }
shows_sydney() {
  local before shown
  before="$(sydney)"
  shown="$(reader value "$MAIN" "Station time" 2>/dev/null)"
  [ "$shown" = "$before" ] || [ "$shown" = "$(sydney)" ]
}
wait_for 0 shows_sydney || fail "VK2ABC's local time is not Sydney's: '$(reader value "$MAIN" "Station time")'"
touch "$GO"
wait_for 0 quiet reader cell "$PANEL" DL1ABC || fail "DL1ABC's answer did not come"
# The local time follows the clock's step: one step after the answer came.
utc="$(reader value "$MAIN" "Time (UTC)")"
[ -n "$utc" ] || fail "no UTC time shown"
clock_stepped() { [ "$(reader value "$MAIN" "Time (UTC)")" != "$utc" ]; }
wait_for 0 clock_stepped || fail "the clock stands at $utc"
shot late-answer "$MAIN_X"
shows_sydney || fail "the late answer for DL1ABC set the local time to '$(reader value "$MAIN" "Station time")', $(sydney) expected"
value_is Locator QF56OD || fail "the late answer changed the locator: '$(reader value "$MAIN" Locator)'"
echo "1 passed, 0 failed"
