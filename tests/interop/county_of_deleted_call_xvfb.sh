#!/usr/bin/env bash
# The real program on an X display (openbox): the operator types a call of
# Ogasawara (its county is shown at once), deletes it again by hand, and a
# script then hands a Spanish call over (the callsign property over D-Bus).
# The QSO saved for that call carries no county of the call deleted.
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
start_hamqth_callbook "None"

LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
db "$LOGBOOK" <"$TEMPLATE" || fail "logbook from the template"

start_program "$LOGBOOK"
answer_country_question

value_is() { [ "$(reader value "$MAIN" "$1" 2>/dev/null)" = "$2" ]; }
main_type kHz 14025
main_type Mode cw
main_type Callsign jd1abc
wait_for 0 value_is State 10 || fail "no prefecture for JD1ABC: '$(reader value "$MAIN" State)'"
# Deleted by hand: the field's text replaced by nothing.
main_type Callsign ""
wait_for 0 value_is State "" || fail "the prefecture stayed with the call deleted"
quiet call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow callsign '<"ea1aa">' ||
  fail "the call could not be handed over"
wait_for 0 value_is Callsign EA1AA || fail "the call handed over is not in the entry: '$(reader value "$MAIN" Callsign)'"
reader press "$MAIN" 'Save QSO' || fail "no Save QSO button"
wait_for 0 bash -c "[ \$(sqlite3 -cmd '.timeout 120000' '$LOGBOOK' \"SELECT count(*) FROM logbook WHERE callsign = 'EA1AA'\") -gt 0 ]" ||
  fail "EA1AA was not saved: $(reader texts "$ALERT")"
# The logbook keeps "(null)" for no county, as the older program did.
stored="$(db "$LOGBOOK" "SELECT CASE WHEN ifnull(county, '(null)') IN ('', '(null)') THEN '' ELSE county END || '|' || state
  FROM logbook WHERE callsign = 'EA1AA'")"
[ "$stored" = "|" ] || fail "EA1AA was saved with county and state '$stored'"
shot saved "$MAIN_X"
echo "1 passed, 0 failed"
