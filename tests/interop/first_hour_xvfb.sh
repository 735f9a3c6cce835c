#!/usr/bin/env bash
# A new operator's first hour with the real program on an X display (Xvfb),
# typed with xdotool as people type: first start without a logbook, a new
# logbook, the own call, locator and name in lower case, a restart, three
# QSOs with lower-case locators and the modes typed out (FT8, CW, SSB), an
# ADIF export named without an extension and its import into a second
# logbook. Checked: what the logbook files keep, the distances, bearings and
# sunrise the window shows for the stations and for the own place, the
# refusal of an own locator that is no locator, and that alerts come one at
# a time.
# Windows, fields, buttons and menu items are found by the names they show,
# over the accessibility bus (the screen reader of tests/support/screen);
# the keys go in through xdotool.
# With TAVRIKON_SCREENSHOTS=<folder> the windows are kept there as PNGs.
set -uo pipefail
BIN="$1"
READER="$2"
RECKON="$(dirname "$0")/first_hour_reckoning.py"
source "$(dirname "$0")/x_session.sh"
for tool in sqlite3 python3 xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ ! -e /usr/share/dbus-1/services/org.a11y.Bus.service ]; then
  echo "skipped: no accessibility bus (at-spi2-core)"
  exit 0
fi
in_x_session "$0" "$@"

HOME_DIR="$(mktemp -d)"
PID=""
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
       XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run" XDG_CACHE_HOME="$HOME_DIR/.cache"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME_DIR/Documents" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
SETTINGS="$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
SHOTS="${TAVRIKON_SCREENSHOTS:-}"
LOGBOOK="$HOME_DIR/Documents/first-hour.tavl"
SECOND="$HOME_DIR/Documents/imported.tavl"
EXPORT="$HOME_DIR/Documents/first-hour-export"
MAIN='^frame\|'          # the logging window, to the screen reader
MAIN_X='\.tavl$'          # and its X window
PREFS='\|Preferences$'
ALERT='^alert'

fail() {
  echo "FAILED: $*"
  [ -f "$HOME_DIR/program.log" ] && tail -20 "$HOME_DIR/program.log"
  exit 1
}
# Waits on a readiness signal; the deadline is only reached when something is wrong.
wait_for() {
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq 1 "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
property() {
  call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow "$1" |
    sed -E -e "s/^\(<'?//" -e "s/'?>,\)$//"
}
reader() { "$READER" "$@"; }
shows() { reader texts "$1" | grep -q -- "$2"; }
no_window() { ! reader windows | grep -Eq "$1"; }
alerts_open() { reader windows | grep -Ec "$ALERT"; }
# Keys for a window: its X window raised and given the focus.
focus_window() {
  local w
  w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
  [ -n "$w" ] && xdotool windowraise "$w" windowfocus --sync "$w" 2>/dev/null
}
# Into the field of that name: its window given the keys, the field the
# focus, its text replaced by what is typed.
type_into() {  # reader's window, X title of that window, field, text
  focus_window "$2" || fail "no window titled $2"
  reader focus "$1" "$3" || fail "no field \"$3\" in $1: $(reader windows; reader tree "$1" | grep -v "^menu")"
  xdotool key --clearmodifiers ctrl+a BackSpace
  [ -z "$4" ] || xdotool type --delay 40 "$4"
}
prefs_type() { type_into "$PREFS" '^Preferences$' "$@"; }
main_type() { type_into "$MAIN" "$MAIN_X" "$@"; }
# The keys for the program's open dialog (a file dialog has no fixed title).
focus_dialog() {
  local w
  for w in $(xdotool search --onlyvisible --class tavrikon 2>/dev/null); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      xdotool windowraise "$w" windowfocus --sync "$w" 2>/dev/null && return 0
    fi
  done
  return 1
}
shot() {  # file name, X window title
  [ -n "$SHOTS" ] && command -v import >/dev/null || return 0
  local w
  w="$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1)"
  [ -n "$w" ] || return 0
  xdotool windowraise "$w" 2>/dev/null
  sleep 0.5
  import -window "$w" "$SHOTS/$1.png"
}
start_program() {
  "$BIN" "$@" >>"$HOME_DIR/program.log" 2>&1 &
  PID=$!
  wait_for 120 call --method org.freedesktop.DBus.Peer.Ping || fail "the program did not come up"
  wait_for 120 reader windows || fail "the program is not on the accessibility bus"
}
quit_program() {
  kill -TERM "$PID"
  wait_for 120 bash -c "! kill -0 $PID" || fail "the program did not end"
  wait "$PID" 2>/dev/null
  PID=""
}
# The shipped country data are older than two weeks: the alert that says so
# is answered "Maybe later" when it comes.
answer_country_alert() {
  if wait_for "$1" shows "$ALERT" 'outdated'; then
    [ "$(alerts_open)" = 1 ] || fail "alerts stacked: $(reader windows)"
    shot country-data-alert '^Tavrikon$'
    reader press "$ALERT" 'Maybe later' || fail "the country-data alert has no \"Maybe later\""
    wait_for 60 no_window "$ALERT" || fail "the country-data alert stayed"
  fi
}
logbook_pref() { sqlite3 "$1" "select value from prefs where entry='$2'"; }
stored_is() { [ "$(logbook_pref "$1" "$2")" = "$3" ]; }
qsos_are() { [ "$(sqlite3 "$1" "select count(*) from logbook where $3" 2>/dev/null)" = "$2" ]; }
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
shot first-start '^Tavrikon$'
reader press "$ALERT" 'OK' || fail "the alert has no OK button"
answer_country_alert 60

# The station page says why its fields wait and offers a logbook.
reader menu "$MAIN" 'Preferences...' || fail "no Preferences menu item"
wait_for 60 shows "$PREFS" 'no logbook is open' || fail "the station page does not say its fields need a logbook"
shot preferences-without-logbook '^Preferences$'
reader press "$PREFS" 'New Logbook...' || fail "no button for a new logbook on the station page"
wait_for 60 focus_window 'Select the location and a logbook filename' || fail "no dialog for the new logbook"
xdotool type --delay 30 "${LOGBOOK%.tavl}"
xdotool key Return
wait_for 60 test -s "$LOGBOOK" || fail "the new logbook was not made: $(ls "$HOME_DIR/Documents")"
wait_for 60 grep -q "first-hour.tavl" "$SETTINGS" || fail "the new logbook is not the one in use"
wait_for 60 bash -c "! '$READER' texts '$PREFS' | grep -q 'no logbook is open'" ||
  fail "the station page still says there is no logbook"

# Own call, locator and name typed in lower case.
prefs_type Callsign dl1tvk
prefs_type Locator io81ql
prefs_type Name hans
prefs_type Callsign dl1tvk  # the name field is left
wait_for 60 stored_is "$LOGBOOK" mycall DL1TVK || fail "own call kept as '$(logbook_pref "$LOGBOOK" mycall)'"
wait_for 60 stored_is "$LOGBOOK" mylocator IO81QL || fail "own locator kept as '$(logbook_pref "$LOGBOOK" mylocator)'"
wait_for 60 stored_is "$LOGBOOK" myname hans || fail "own name kept as '$(logbook_pref "$LOGBOOK" myname)'"
[ "$(reader value "$PREFS" Locator)" = IO81QL ] || fail "the locator field shows '$(reader value "$PREFS" Locator)'"
# A locator that is no locator is refused with its reason; nothing is kept.
prefs_type Locator hello
prefs_type Name hans
wait_for 60 shows "$ALERT" 'is no locator' || fail "\"hello\" was not refused as a locator: $(reader windows)"
shot own-locator-refused '^Tavrikon$'
reader press "$ALERT" 'OK' || fail "the refusal has no OK button"
stored_is "$LOGBOOK" mylocator IO81QL || fail "a refused locator was kept: '$(logbook_pref "$LOGBOOK" mylocator)'"
prefs_type Locator io81ql
prefs_type Name hans
shot preferences-station '^Preferences$'
reader press "$PREFS" 'Save' || fail "no Save button"
wait_for 60 no_window "$PREFS" || fail "the preferences did not close"

# ---- restart: the logbook and its station come back, with the sun times of IO81QL.
quit_program
start_program
wait_for 60 shows "$MAIN" 'first-hour.tavl' || fail "the logbook in use did not come back: $(reader windows)"
answer_country_alert 60
[ "$(alerts_open)" = 0 ] || fail "an alert is still open: $(reader windows)"
wait_for 60 shows "$MAIN" '^My SR: ' || fail "no own sun times shown"
own_sun="$(reader texts "$MAIN" | grep -m1 '^My SR: ')"
own_sunrise="$(sed -E 's/^My SR: [0-9]{4}z-([0-9]{4})z.*/\1/' <<<"$own_sun")"
close_minutes "$(minute_of "$own_sunrise")" "$(python3 "$RECKON" sunrise IO81QL)" ||
  fail "own sun times '$own_sun' are not those of IO81QL (sunrise near minute $(python3 "$RECKON" sunrise IO81QL))"

# ---- three QSOs: locators in lower case, modes typed out.
log_qso() {  # call kHz mode locator band
  local call="$1" khz="$2" mode="$3" locator="$4" band="$5"
  local upper="${call^^}" grid="${locator^^}"
  main_type Callsign "$call"
  main_type kHz "$khz"
  main_type Locator "$locator"
  main_type Mode "$mode"
  wait_for 60 field_is "$MAIN" Mode "${mode^^}" || fail "mode typed as '$mode' shows as '$(reader value "$MAIN" Mode)'"
  [ "$(reader value "$MAIN" Locator)" = "$grid" ] || fail "locator shows as '$(reader value "$MAIN" Locator)'"
  # The station line: its sunrise, distance and bearing from IO81QL.
  local line km bearing shown_km shown_bearing sunrise
  read -r km bearing <<<"$(python3 "$RECKON" path IO81QL "$grid")"
  wait_for 60 bash -c "'$READER' texts '$MAIN' | grep -q '^  Sunrise: .* km '" || fail "no station line for $upper"
  line="$(reader texts "$MAIN" | grep -m1 '^  Sunrise: .* km ')"
  shown_km="$(sed -E 's/.* ([0-9]+) km .*/\1/' <<<"$line")"
  shown_bearing="$(sed -E 's/.* km +([0-9]+).*/\1/' <<<"$line")"
  near "$shown_km" "$km" 10 || fail "$upper at $grid: '$line', about $km km expected"
  near "$shown_bearing" "$bearing" 0 2 || fail "$upper at $grid: '$line', bearing about $bearing expected"
  near "$(property headingToStation)" "$bearing" 0 2 || fail "$upper: heading $(property headingToStation)"
  sunrise="$(sed -E 's/^  Sunrise: ([0-9]{4})z.*/\1/' <<<"$line")"
  close_minutes "$(minute_of "$sunrise")" "$(python3 "$RECKON" sunrise "$grid")" ||
    fail "$upper at $grid: sunrise in '$line' is not the one of $grid"
  shot "qso-$upper" "$MAIN_X"
  call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "logQSO"
  wait_for 60 qsos_are "$LOGBOOK" 1 "callsign='$upper'" ||
    fail "$upper was not logged"
  local row
  row="$(sqlite3 "$LOGBOOK" "select band||','||mode||','||locator from logbook where callsign='$upper'")"
  [ "$row" = "$band,${mode^^},$grid" ] || fail "$upper is kept as '$row'"
}
shot logging-window "$MAIN_X"
log_qso g4abc 14074 ft8 jo62qm 20m
log_qso ea5xyz 7025 cw im99sm 40m
log_qso w1aw 14250 ssb fn31pr 20m

# ---- export named without an extension: the file gets ".adi".
reader menu "$MAIN" 'Export all QSOs as ADIF...' || fail "no ADIF export in the menu"
wait_for 60 focus_dialog || fail "no dialog for the export"
shot export-dialog "$(xdotool getwindowfocus getwindowname)"
xdotool type --delay 30 "$EXPORT"
xdotool key Return
wait_for 60 test -s "$EXPORT.adi" || fail "no export at $EXPORT.adi: $(ls "$HOME_DIR/Documents")"
[ ! -e "$EXPORT" ] || fail "the export also went to a file without extension"
for grid in JO62QM IM99SM FN31PR; do
  grep -qi "<gridsquare:6>$grid" "$EXPORT.adi" || fail "the export lacks $grid"
done

# ---- into a second logbook: the import window lists the file and takes it.
reader menu "$MAIN" 'New Logbook...' || fail "no New Logbook menu item"
wait_for 60 focus_window 'Select the location and a logbook filename' || fail "no dialog for the second logbook"
xdotool type --delay 30 "${SECOND%.tavl}"
xdotool key Return
wait_for 60 grep -q "imported.tavl" "$SETTINGS" || fail "the second logbook is not in use"
reader menu "$MAIN" 'Import ADIF or ADX File...' || fail "no import in the menu"
wait_for 60 focus_window 'Choose a file to import' || fail "no file dialog of the import"
xdotool type --delay 30 "$HOME_DIR/Documents/"
xdotool key Return
wait_for 60 bash -c "'$READER' items 'Choose a file to import' | grep -qx 'first-hour-export.adi'" ||
  fail "the import does not list the export: $(reader items 'Choose a file to import')"
shot import-choose-file 'Choose a file to import'
focus_window 'Choose a file to import'
xdotool type --delay 30 "first-hour-export.adi"
xdotool key Return
wait_for 60 bash -c "'$READER' press '\\|Import\$' Import" || fail "the import window did not offer the file"
wait_for 120 qsos_are "$SECOND" 3 1 ||
  fail "the second logbook holds $(sqlite3 "$SECOND" 'select count(*) from logbook') QSOs"
shot import-window '^Import$'
ROWS="$(sqlite3 "$SECOND" "select callsign||','||band||','||mode||','||locator from logbook order by callsign")"
[ "$ROWS" = "$(printf 'EA5XYZ,40m,CW,IM99SM\nG4ABC,20m,FT8,JO62QM\nW1AW,20m,SSB,FN31PR')" ] ||
  fail "the imported logbook holds: $ROWS"
reader press '\|Import$' 'Close' || true

echo "1 passed, 0 failed"
