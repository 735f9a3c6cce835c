#!/usr/bin/env bash
# A new operator in the Americas with the real program on an X display
# (Xvfb of 1366 x 768, or X_SCREEN, with openbox), typed with xdotool as people type: a
# fresh home, where no network window opens and Return in the country-data
# alert starts no download; every window it meets inside the screen; a new
# logbook as W3TKV in FM19LA, then 146.520 FM, 7,250 lsb and 146,550 f
# logged by hand, each kept with its frequency, band and mode (LSB a submode
# of SSB, the last saved with Return in the mode field), and "146.52" named
# for the 2 m frequency it reads as in MHz; then a Texas QSO Party log made
# with the New Contest dialog, a QSO typed at 3,850 kHz, and the Cabrillo
# file, whose QSO line carries 3850, with the sheet saying which header lines
# it leaves out. None of these frequencies lies inside the band plan the
# program once shipped.
# Windows, fields, buttons and menu items are found by the names they show,
# over the accessibility bus (the screen reader of tests/support/screen);
# the keys go in through xdotool.
# With TAVRIKON_SCREENSHOTS=<folder> the windows are kept there as PNGs.
set -uo pipefail
BIN="$1"
READER="$2"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 xprop openbox
skip_without_accessibility_bus
X_SCREEN="${X_SCREEN:-1366x768}" in_x_session "$0" "$@"

source "$(dirname "$0")/operator_at_x.sh"
openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX=$!
trap 'kill_child "$OPENBOX"; cleanup' EXIT
LOGBOOK="$HOME_DIR/Documents/w3tkv.tavl"
CONTEST="$HOME_DIR/Documents/txqp.vexl"
CABRILLO="$HOME_DIR/Documents/txqp.cbr"
NEW_CONTEST='\|New Contest$'
CONTEST_WIN='\|.*Texas QSO Party$'

# The window, its frame included, lies inside the screen.
SCREEN_W="$(xwininfo -root | sed -n 's/.*Width: *//p')"
SCREEN_H="$(xwininfo -root | sed -n 's/.*Height: *//p')"
# The window with its frame lies inside the screen (quiet).
placed_inside() {  # X window
  local info x y width height extents left right top bottom
  info="$(xwininfo -id "$1" 2>/dev/null)" || return 1
  x="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
  y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
  width="$(sed -n 's/.*Width: *//p' <<<"$info")"
  height="$(sed -n 's/.*Height: *//p' <<<"$info")"
  extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')"
  IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
  [ "$((x - left))" -ge 0 ] && [ "$((y - top))" -ge 0 ] && [ "$((x + width + right))" -le "$SCREEN_W" ] &&
    [ "$((y + height + bottom))" -le "$SCREEN_H" ]
}
inside_screen() {  # X title
  local w info x y width height extents left right top bottom
  # Found by its title, a window may not be mapped yet.
  shown_as() { w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"; [ -n "$w" ]; }
  wait_for 0 shown_as "$1" || fail "no window titled $1"
  # The program fits a window into the screen once the window manager has
  # framed it, which on a busy machine can take a while: given that time.
  try_for 20 placed_inside "$w"
  info="$(xwininfo -id "$w")"
  x="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
  y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
  width="$(sed -n 's/.*Width: *//p' <<<"$info")"
  height="$(sed -n 's/.*Height: *//p' <<<"$info")"
  extents="$(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')"
  IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
  [ "$((x - left))" -ge 0 ] && [ "$((y - top))" -ge 0 ] && [ "$((x + width + right))" -le "$SCREEN_W" ] &&
    [ "$((y + height + bottom))" -le "$SCREEN_H" ] ||
    fail "the window \"$1\" at $x,$y ${width}x$height (frame $extents) leaves the screen"
}
answer_alert() {  # text in the alert, button
  wait_for 120 shows "$ALERT" "$1" || fail "no alert saying \"$1\": $(reader windows)"
  reader press "$ALERT" "$2" || fail "the alert \"$1\" has no \"$2\""
  wait_for 120 no_window "$ALERT" || fail "the alert \"$1\" stayed"
}
row_of() { db "$1" "select $3 from logbook where callsign='$2'" 2>/dev/null; }
row_is() { [ "$(row_of "$1" "$2" "$3")" = "$4" ]; }

# ---- a fresh home: no logbook, old country data; no network window.
start_program
answer_alert 'No open log file!' 'OK'
# Return in the country-data alert is the safe answer: nothing is downloaded.
wait_for 120 shows "$ALERT" 'outdated' || fail "no alert about the outdated country data: $(reader windows)"
[ -n "$SHOTS" ] && shot_file country-alert "$(dialog_window)"
wait_for 120 focus_dialog || fail "the country-data alert did not take the focus"
xdotool key Return
wait_for 120 no_window "$ALERT" || fail "Return left the country-data alert open"
sleep 3
no_window "$ALERT" || fail "Return in the country-data alert started downloads: $(reader texts "$ALERT")"
! reader windows | grep -q 'Network status' || fail "the network window opened by itself at the first start"
inside_screen '^Tavrikon$'  # no logbook yet: the logging window has the plain title
shows "$MAIN" 'No logbook open' || fail "the logging window's status line is not shown: $(reader texts "$MAIN" | tail -3)"

# ---- a new logbook, the own station W3TKV in FM19LA.
reader menu "$MAIN" 'Preferences...' || fail "no Preferences menu item"
wait_for 120 shows "$PREFS" 'no logbook is open' || fail "the station page does not offer a logbook"
reader press "$PREFS" 'New Logbook...' || fail "no button for a new logbook"
file_dialog_type 'Select the location and a logbook filename' "${LOGBOOK%.tavl}" || fail "no dialog for the new logbook, or its name field takes no keys"
xdotool key Return
wait_for 120 quiet test -s "$LOGBOOK" || fail "the new logbook was not made"
wait_for 120 quiet grep -q "w3tkv.tavl" "$SETTINGS" || fail "the new logbook is not the one in use"
wait_for 120 quiet bash -c "! '$READER' texts '$PREFS' | grep -q 'no logbook is open'" ||
  fail "the station page still says there is no logbook"
inside_screen '^Preferences$'
shot preferences '^Preferences$'
prefs_type Callsign w3tkv
prefs_type Locator fm19la
prefs_type Callsign w3tkv  # the locator field is left
wait_for 120 quiet bash -c "[ \"\$(sqlite3 -cmd '.timeout 120000' '$LOGBOOK' \"select value from prefs where entry='mylocator'\")\" = FM19LA ]" ||
  fail "the own locator was not kept"
reader press "$PREFS" 'Save' || fail "no Save button"
wait_for 120 no_window "$PREFS" || fail "the preferences did not close"

# ---- two QSOs typed by hand, each with a frequency of Region 2 only.
log_qso() {  # call, kHz as typed, mode as typed, kHz stored, band[, mode stored]
  local mode="${6:-$3}"
  main_type Callsign "$1"
  main_type kHz "$2"
  main_type Mode "$3"
  wait_for 120 quiet bash -c "[ \"\$('$READER' value '$MAIN' Mode)\" = '$mode' ]" || fail "the mode shows '$(reader value "$MAIN" Mode)'"
  shot "qso-$1" "$MAIN_X"
  reader press "$MAIN" 'Save QSO' || fail "no Save QSO button"
  ! shows "$ALERT" 'Frequency invalid!' || fail "$2 kHz was refused: $(reader texts "$ALERT")"
  wait_for 120 row_is "$LOGBOOK" "$1" "qrg||','||band||','||mode" "$4,$5,$mode" ||
    fail "$1 is kept as '$(row_of "$LOGBOOK" "$1" "qrg||','||band||','||mode")', $4,$5,$mode expected: $(reader windows)"
}
# The figure in MHz typed into the kHz field is named for what it is.
main_type Callsign k5abc
main_type kHz 146.52
main_type Mode fm
wait_for 120 shows "$MAIN" '146.52 kHz is outside every band; 146.520 MHz is 2 m' ||
  fail "no note names 146.520 MHz: $(reader texts "$MAIN" | grep -i 'band' | head -5)"
shot qso-146.52 "$MAIN_X"
log_qso K5ABC 146.520 FM 146520.0 2m
# LSB is a submode of SSB in the shipped mode list: typed, it is kept.
log_qso W1XYZ 7,250 lsb 7250.0 40m LSB
# Return in the mode field saves; "f" alone waits there for FM, FT4 or FT8.
main_type Callsign n5fmr
main_type kHz 146,550
main_type Mode f
wait_for 120 quiet bash -c "[ \"\$('$READER' value '$MAIN' Mode)\" = FM ]" || fail "the mode shows '$(reader value "$MAIN" Mode)'"
xdotool key Return
wait_for 120 row_is "$LOGBOOK" N5FMR "qrg||','||band||','||mode" "146550.0,2m,FM" ||
  fail "Return in the mode field did not save N5FMR: '$(row_of "$LOGBOOK" N5FMR "qrg||','||band||','||mode")' $(reader texts "$ALERT")"

# ---- a Texas QSO Party log made with the New Contest dialog.
reader menu "$MAIN" 'New Contest...' || fail "no New Contest menu item"
wait_for 120 quiet focus_window '^New Contest$' || fail "no New Contest dialog: $(reader windows)"
# The contest pop-up has the focus: typing picks the contest; Tab goes on to the call and the locator.
xdotool type --delay 60 "Texas"  # (a blank would open the pop-up's list)
wait_for 120 shows "$NEW_CONTEST" 'Exchange to send' || fail "Texas QSO Party was not chosen: $(reader texts "$NEW_CONTEST")"
xdotool key Tab ctrl+a BackSpace
xdotool type --delay 40 "w3tkv"
xdotool key Tab ctrl+a BackSpace
xdotool type --delay 40 "fm19la"
xdotool key Tab
wait_for 120 shows "$NEW_CONTEST" 'Exchange to send' || fail "the dialog does not ask for the exchange: $(reader texts "$NEW_CONTEST")"
xdotool key ctrl+a BackSpace
xdotool type --delay 40 "PA"
shot new-contest '^New Contest$'
reader press "$NEW_CONTEST" 'Save' || fail "no Save button in the New Contest dialog"
answer_alert 'Texas' 'No'
file_dialog_type 'Select the location and a logbook filename' "${CONTEST%.vexl}" || fail "no dialog for the contest log, or its name field takes no keys"
xdotool key Return
wait_for 120 quiet test -s "$CONTEST" || fail "the contest log was not made"
wait_for 120 quiet focus_window 'Texas QSO Party$' || fail "no contest window: $(reader windows)"
inside_screen 'Texas QSO Party$'

# ---- one QSO at 3,850 kHz, typed: the window takes 80 m from it.
type_into "$CONTEST_WIN" 'Texas QSO Party$' QRG "3,850"
xdotool key Tab
type_into "$CONTEST_WIN" 'Texas QSO Party$' Callsign "k5tr"
xdotool key space
xdotool type --delay 40 "TRAV"
shot contest-qso 'Texas QSO Party$'
xdotool key Return
# The shipped county list is empty, so the window may doubt the county: it is saved anyway.
saved_or_doubted() { row_is "$CONTEST" K5TR "qrg||','||band" "3850.0,80m" || shows "$ALERT" 'may be wrong'; }
wait_for 120 saved_or_doubted || fail "K5TR was not saved: $(reader windows)"
if shows "$ALERT" 'may be wrong'; then
  reader press "$ALERT" 'Save QSO' || fail "the question has no \"Save QSO\""
fi
wait_for 120 row_is "$CONTEST" K5TR "qrg||','||band" "3850.0,80m" ||
  fail "K5TR is kept as '$(row_of "$CONTEST" K5TR "qrg||','||band")', 3850.0,80m expected"

# ---- the Cabrillo file carries the typed frequency.
# The Contest menu is opened as the operator opens it: its items are enabled then.
focus_window 'Texas QSO Party$' || fail "the contest window went"
xdotool key --clearmodifiers alt+c
wait_for 120 quiet reader menu "$CONTEST_WIN" 'Export Cabrillo...' ||
  fail "no Cabrillo export in the contest menu: $(reader tree "$CONTEST_WIN" | grep -i 'menu item' | head -30)"
wait_for 120 quiet focus_window '^Cabrillo Export$' || fail "no Cabrillo sheet: $(reader windows)"
inside_screen '^Cabrillo Export$'
shot cabrillo-sheet '^Cabrillo Export$'
# Before it writes, the sheet says which header lines it leaves out.
LEFT_OUT="$(reader texts '\|Cabrillo Export$' | grep 'Left out of the file' | sed 's/.*: //')"
[ -n "$LEFT_OUT" ] || fail "the Cabrillo sheet does not say which header lines it leaves out: $(reader texts '\|Cabrillo Export$')"
reader press '\|Cabrillo Export$' 'Save...' || fail "no Save... button in the Cabrillo sheet"
file_dialog_type 'Save As$' "$CABRILLO" || fail "no dialog for the Cabrillo file, or its name field takes no keys: $(reader windows)"
xdotool key Return
wait_for 120 quiet test -s "$CABRILLO" || fail "no Cabrillo file at $CABRILLO: $(ls "$HOME_DIR/Documents")"
LINE="$(grep '^QSO:' "$CABRILLO")"
[ "$(wc -l <<<"$LINE")" = 1 ] || fail "the Cabrillo file holds these QSO lines: $LINE"
[ "$(awk '{print $2}' <<<"$LINE")" = 3850 ] || fail "the Cabrillo line is '$LINE'"
grep -q ' K5TR ' <<<"$LINE" || fail "the Cabrillo line is '$LINE'"
for tag in ${LEFT_OUT//,/ }; do
  ! grep -q "^$tag:" "$CABRILLO" || fail "the sheet said $tag is left out, but the file has it"
done

echo "1 passed, 0 failed"
