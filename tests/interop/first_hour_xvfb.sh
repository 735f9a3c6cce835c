#!/usr/bin/env bash
# A new operator's first hour with the real program on an X display (Xvfb),
# typed with xdotool as people type: first start without a logbook, a new
# logbook, the own call, locator and name in lower case, a restart, three
# QSOs with lower-case locators and the modes typed out (FT8, CW, SSB), an
# ADIF export named without an extension and its import into a second
# logbook. Checked: what the logbook files keep, the distances, bearings and
# sunrise the window shows for the stations and for the own place, the
# refusal of an own locator that is no locator, and that alerts come one at
# a time, in front of the windows. The QSOs are saved with the Save QSO button.
# Windows, fields, buttons and menu items are found by the names they show,
# over the accessibility bus (the screen reader of tests/support/screen);
# the keys go in through xdotool.
# With TAVRIKON_SCREENSHOTS=<folder> the windows are kept there as PNGs.
set -uo pipefail
BIN="$1"
READER="$2"
RECKON="$(dirname "$0")/first_hour_reckoning.py"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 python3 xprop
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/operator_at_x.sh"
LOGBOOK="$HOME_DIR/Documents/first-hour.tavl"
SECOND="$HOME_DIR/Documents/imported.tavl"
EXPORT="$HOME_DIR/Documents/first-hour-export"

property() {
  call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow "$1" |
    sed -E -e "s/^\(<'?//" -e "s/'?>,\)$//"
}
alerts_open() { reader windows | grep -Ec "$ALERT"; }
# Nothing covers the middle of that X window: it is what the pointer finds there.
in_front() {
  local w="$1" X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$w")" || return 1
  eval "$(xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) getmouselocation --shell)" || return 1
  [ "$WINDOW" = "$w" ]
}
# The X window of the alert now shown is in front. The screen reader can see
# an alert before the X server has mapped its window, or while the window
# of the alert before is still mapped: this is waited for.
alert_in_front() {
  local w
  w="$(dialog_window)" && in_front "$w"
}
# The alert now shown is seen: in front of the windows, and it stays there
# while the program finishes its start (the logging window is brought
# forward once more after two seconds). Watching a while can only miss a
# fault on a busy machine, never report one that is not there.
alert_stays_in_front() {
  local w
  wait_for 120 alert_in_front ||
    fail "the alert \"$(reader texts "$ALERT" | head -1)\" has no window of its own or is hidden behind another window"
  w="$(dialog_window)"
  for _ in $(seq 1 10); do
    in_front "$w" || fail "the alert \"$(reader texts "$ALERT" | head -1)\" is hidden behind another window"
    sleep 0.5
  done
}
# An alert or dialog as it is shown; nothing is raised over it.
shot_dialog() {  # file name
  [ -n "$SHOTS" ] && command -v import >/dev/null || return 0
  local w
  w="$(dialog_window)" && shot_file "$1" "$w"
}
quit_program() {
  kill_child -TERM "$PID"
  ended() { ! child_alive "$PID"; }
  wait_for 120 ended || fail "the program did not end"
  wait "$PID" 2>/dev/null
  PID=""
}
# The shipped country data are older than two weeks: every start says so
# once the alerts before it are answered; it is answered "Maybe later".
answer_country_alert() {
  wait_for 120 shows "$ALERT" 'outdated' || fail "no alert about the outdated country data: $(reader windows)"
  [ "$(alerts_open)" = 1 ] || fail "alerts stacked: $(reader windows)"
  wait_for 120 alert_in_front || fail "the country-data alert is hidden behind another window"
  shot_dialog country-data-alert
  reader press "$ALERT" 'Maybe later' || fail "the country-data alert has no \"Maybe later\""
  wait_for 120 no_window "$ALERT" || fail "the country-data alert stayed"
}
logbook_pref() { db "$1" "select value from prefs where entry='$2'"; }
stored_is() { [ "$(logbook_pref "$1" "$2")" = "$3" ]; }
qsos_are() { [ "$(db "$1" "select count(*) from logbook where $3" 2>/dev/null)" = "$2" ]; }
field_is() { [ "$(reader value "$1" "$2")" = "$3" ]; }
near() { python3 "$RECKON" near "$@"; }
minute_of() { echo $(( 10#${1:0:2} * 60 + 10#${1:2:2} )); }
# Minutes of day within five of the reckoned ones (midnight wraps).
close_minutes() {
  local d=$(( ($1 - $2 + 1440) % 1440 ))
  [ "$d" -le 5 ] || [ "$d" -ge 1435 ]
}

# ---- first start, no logbook: "No open log file!" alone, the country-data
# alert only once it is answered.
start_program
wait_for 120 shows "$ALERT" 'No open log file!' || fail "no alert about the missing logbook: $(reader windows)"
[ "$(alerts_open)" = 1 ] || fail "alerts stacked: $(reader windows)"
alert_stays_in_front
shot_dialog first-start-alert
shot first-start '^Tavrikon$'
reader press "$ALERT" 'OK' || fail "the alert has no OK button"
answer_country_alert

# The station page says why its fields wait and offers a logbook.
reader menu "$MAIN" 'Preferences...' || fail "no Preferences menu item"
wait_for 120 shows "$PREFS" 'no logbook is open' || fail "the station page does not say its fields need a logbook"
shot preferences-without-logbook '^Preferences$'
reader press "$PREFS" 'New Logbook...' || fail "no button for a new logbook on the station page"
file_dialog_type 'Select the location and a logbook filename' "${LOGBOOK%.tavl}" || fail "no dialog for the new logbook, or its name field takes no keys"
xdotool key Return
wait_for 120 quiet test -s "$LOGBOOK" || fail "the new logbook was not made: $(ls "$HOME_DIR/Documents")"
wait_for 120 quiet grep -q "first-hour.tavl" "$SETTINGS" || fail "the new logbook is not the one in use"
wait_for 120 quiet bash -c "! '$READER' texts '$PREFS' | grep -q 'no logbook is open'" ||
  fail "the station page still says there is no logbook"

# Own call, locator and name typed in lower case.
prefs_type Callsign dl1tvk
prefs_type Locator io81ql
prefs_type Name hans
prefs_type Callsign dl1tvk  # the name field is left
wait_for 120 quiet stored_is "$LOGBOOK" mycall DL1TVK || fail "own call kept as '$(logbook_pref "$LOGBOOK" mycall)'"
wait_for 120 quiet stored_is "$LOGBOOK" mylocator IO81QL || fail "own locator kept as '$(logbook_pref "$LOGBOOK" mylocator)'"
wait_for 120 quiet stored_is "$LOGBOOK" myname hans || fail "own name kept as '$(logbook_pref "$LOGBOOK" myname)'"
[ "$(reader value "$PREFS" Locator)" = IO81QL ] || fail "the locator field shows '$(reader value "$PREFS" Locator)'"
# A locator that is no locator is refused with its reason; nothing is kept.
prefs_type Locator hello
prefs_leave_to Name
wait_for 120 shows "$ALERT" 'is no locator' || fail "\"hello\" was not refused as a locator: $(reader windows)"
wait_for 120 alert_in_front || fail "the refusal is hidden behind another window"
shot_dialog own-locator-refused
reader press "$ALERT" 'OK' || fail "the refusal has no OK button"
wait_for 120 no_window "$ALERT" || fail "the refusal stayed"
stored_is "$LOGBOOK" mylocator IO81QL || fail "a refused locator was kept: '$(logbook_pref "$LOGBOOK" mylocator)'"
prefs_type Locator io81ql
prefs_type Name hans
# Save once the window has taken what was typed.
wait_for 120 quiet field_is "$PREFS" Locator IO81QL || fail "the locator field shows '$(reader value "$PREFS" Locator)'"
wait_for 120 quiet field_is "$PREFS" Name hans || fail "the name field shows '$(reader value "$PREFS" Name)'"
shot preferences-station '^Preferences$'
reader press "$PREFS" 'Save' || fail "no Save button"
wait_for 120 no_window "$PREFS" || fail "the preferences did not close"

# ---- restart: the logbook and its station come back, with the sun times of IO81QL.
quit_program
start_program
wait_for 120 shows "$MAIN" 'first-hour.tavl' || fail "the logbook in use did not come back: $(reader windows)"
answer_country_alert
[ "$(alerts_open)" = 0 ] || fail "an alert is still open: $(reader windows)"
own_sun() { reader texts "$MAIN" | grep -E -m1 '^My SR: [0-9]{4}z-[0-9]{4}z'; }
# "My SR: <dawn>z-<sunrise>z": the sunrise of IO81QL, once the window has worked it out.
own_sunrise_is() {
  local line
  line="$(own_sun)" || return 1
  close_minutes "$(minute_of "$(sed -E 's/^My SR: [0-9]{4}z-([0-9]{4})z.*/\1/' <<<"$line")")" "$1"
}
OWN_SUNRISE="$(python3 "$RECKON" sunrise IO81QL)"
wait_for 120 own_sunrise_is "$OWN_SUNRISE" ||
  fail "own sun times '$(own_sun)' are not those of IO81QL (sunrise near minute $OWN_SUNRISE)"

# ---- three QSOs: locators in lower case, modes typed out.
station_line() { reader texts "$MAIN" | grep -E -m1 '^  Sunrise: [0-9]{4}z .* [0-9]+ km +[0-9]+'; }
station_line_shows() {  # km bearing sunrise-minute
  local line
  line="$(station_line)" || return 1
  near "$(sed -E 's/.* ([0-9]+) km .*/\1/' <<<"$line")" "$1" 10 &&
    near "$(sed -E 's/.* km +([0-9]+).*/\1/' <<<"$line")" "$2" 0 2 &&
    close_minutes "$(minute_of "$(sed -E 's/^  Sunrise: ([0-9]{4})z.*/\1/' <<<"$line")")" "$3"
}
heading_is() { near "$(property headingToStation)" "$1" 0 2; }
log_qso() {  # call kHz mode locator band
  local call="$1" khz="$2" mode="$3" locator="$4" band="$5"
  local upper="${call^^}" grid="${locator^^}"
  main_type Callsign "$call"
  wait_for 120 quiet field_is "$MAIN" Callsign "$upper" ||
    fail "call typed as '$call' shows as '$(reader value "$MAIN" Callsign)'"
  main_type kHz "$khz"
  main_type Locator "$locator"
  main_type Mode "$mode"
  wait_for 120 quiet field_is "$MAIN" Mode "${mode^^}" || fail "mode typed as '$mode' shows as '$(reader value "$MAIN" Mode)'"
  [ "$(reader value "$MAIN" Locator)" = "$grid" ] || fail "locator shows as '$(reader value "$MAIN" Locator)'"
  # The station line: the sunrise, distance and bearing of the locator from IO81QL.
  local km bearing sunrise
  read -r km bearing <<<"$(python3 "$RECKON" path IO81QL "$grid")"
  sunrise="$(python3 "$RECKON" sunrise "$grid")"
  wait_for 120 station_line_shows "$km" "$bearing" "$sunrise" ||
    fail "$upper at $grid: '$(station_line)', about $km km, bearing $bearing and sunrise near minute $sunrise expected"
  wait_for 120 heading_is "$bearing" || fail "$upper: heading $(property headingToStation), $bearing expected"
  shot "qso-$upper" "$MAIN_X"
  reader press "$MAIN" "Save QSO" || fail "no Save QSO button: $(reader tree "$MAIN" | grep -i save)"
  wait_for 120 qsos_are "$LOGBOOK" 1 "callsign='$upper'" ||
    fail "$upper was not logged; the entry holds '$(reader value "$MAIN" Callsign)' '$(reader value "$MAIN" kHz)' '$(reader value "$MAIN" Mode)'; the logbook: $(db "$LOGBOOK" "select callsign from logbook" | tr '\n' ' '); windows: $(reader windows | tr '\n' ' ')"
  local row
  row="$(db "$LOGBOOK" "select band||','||mode||','||locator from logbook where callsign='$upper'")"
  [ "$row" = "$band,${mode^^},$grid" ] || fail "$upper is kept as '$row'"
}
shot logging-window "$MAIN_X"
log_qso g4abc 14074 ft8 jo62qm 20m
log_qso ea5xyz 7025 cw im99sm 40m
log_qso w1aw 14250 ssb fn31pr 20m

# ---- export named without an extension: the file gets ".adi".
reader menu "$MAIN" 'Export all QSOs as ADIF...' || fail "no ADIF export in the menu"
wait_for 120 focus_dialog || fail "no dialog for the export"
shot_dialog export-dialog
xdotool type --delay 30 "$EXPORT"
xdotool key Return
wait_for 120 quiet test -s "$EXPORT.adi" || fail "no export at $EXPORT.adi: $(ls "$HOME_DIR/Documents")"
[ ! -e "$EXPORT" ] || fail "the export also went to a file without extension"
for grid in JO62QM IM99SM FN31PR; do
  grep -qi "<gridsquare:6>$grid" "$EXPORT.adi" || fail "the export lacks $grid"
done

# ---- into a second logbook: the import window lists the file and takes it.
reader menu "$MAIN" 'New Logbook...' || fail "no New Logbook menu item"
file_dialog_type 'Select the location and a logbook filename' "${SECOND%.tavl}" || fail "no dialog for the second logbook, or its name field takes no keys"
xdotool key Return
wait_for 120 quiet grep -q "imported.tavl" "$SETTINGS" || fail "the second logbook is not in use"
reader menu "$MAIN" 'Import ADIF or ADX File...' || fail "no import in the menu"
file_dialog_type 'Choose a file to import' "$HOME_DIR/Documents/" || fail "no file dialog of the import, or its name field takes no keys"
xdotool key Return
wait_for 120 quiet bash -c "'$READER' items 'Choose a file to import' | grep -qx 'first-hour-export.adi'" ||
  fail "the import does not list the export: $(reader items 'Choose a file to import')"
shot import-choose-file 'Choose a file to import'
file_dialog_type 'Choose a file to import' "first-hour-export.adi" || fail "the file dialog of the import cannot take the keys"
xdotool key Return
wait_for 120 quiet bash -c "'$READER' press '\\|Import\$' Import" || fail "the import window did not offer the file"
wait_for 120 qsos_are "$SECOND" 3 1 ||
  fail "the second logbook holds $(db "$SECOND" 'select count(*) from logbook') QSOs"
shot import-window '^Import$'
ROWS="$(db "$SECOND" "select callsign||','||band||','||mode||','||locator from logbook order by callsign")"
[ "$ROWS" = "$(printf 'EA5XYZ,40m,CW,IM99SM\nG4ABC,20m,FT8,JO62QM\nW1AW,20m,SSB,FN31PR')" ] ||
  fail "the imported logbook holds: $ROWS"
reader press '\|Import$' 'Close' || true

# ---- a first start on another computer with the logbook named on the
# command line: it is open before the window looks, so the first alert is
# the country data's, never "No open log file!".
quit_program
rm -rf "$XDG_CONFIG_HOME/Tavrikon" "$XDG_DATA_HOME/Tavrikon"
start_program "$SECOND"
wait_for 120 shows "$MAIN" 'imported.tavl' || fail "the logbook given at start is not open: $(reader windows)"
wait_for 120 shows "$ALERT" '.' || fail "no alert at the first start: $(reader windows)"
! shows "$ALERT" 'No open log file!' || fail "\"No open log file!\" although the logbook given at start is open"
answer_country_alert
[ "$(alerts_open)" = 0 ] || fail "an alert is still open: $(reader windows)"

echo "1 passed, 0 failed"
