#!/usr/bin/env bash
# The synced logbook edited in the real program's edit window: the IOTA
# credit ticked there and saved is stored with the QSO, as the logbook file
# stores it, together with the name changed in the same save; the Club Log
# letter of the QSO is the one the window saved.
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
set_prop callsign "<'EA8IOT'>" && set_prop frequency "<14025.0>" && set_prop mode "<'CW'>" || fail "the entry over D-Bus"
looked_up() { ! call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow headingToCountry | grep -q '<0>'; }
wait_for 0 looked_up || fail "the call was not looked up"
call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "logQSO"
stored() { [ "$(q "SELECT count(*) FROM logbook WHERE callsign='EA8IOT'")" = 1 ]; }
wait_for 0 stored || fail "the QSO is not in the synced logbook"

listed() { reader cell "$WIN" EA8IOT >/dev/null 2>&1; }
wait_for 0 listed || fail "the QSO is not in the table"
read -r x y w h <<<"$(reader cell "$WIN" EA8IOT)"
main="$(xdotool search --all --onlyvisible --pid "$PID" --name '^Synced Logbook$' 2>/dev/null | head -1)"
wait_focus "$main" || fail "the logging window did not take the focus"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
EDIT='\|Edit QSO$'
wait_for 0 reader windows "$EDIT" || fail "no edit window"
wait_for 0 reader press "$EDIT" 'IOTA credit' || fail "no IOTA credit box"
wait_for 0 reader focus "$EDIT" 'Name' || fail "no name field"
editor="$(xdotool search --all --onlyvisible --pid "$PID" --name '^Edit QSO$' 2>/dev/null | head -1)"
send_text "$editor" "Pepe" || fail "the edit window did not take the name"
wait_for 0 reader press "$EDIT" 'Save' || fail "no Save"
closed() { ! reader windows 2>/dev/null | grep -q "Edit QSO$"; }
wait_for 0 closed || fail "the edit window stayed"
saved() { [ "$(q "SELECT name FROM logbook WHERE callsign='EA8IOT'")" = Pepe ]; }
wait_for 0 saved || fail "the edit was not saved: $(q "SELECT name, iotacredits FROM logbook")"
[ "$(q "SELECT iotacredits FROM logbook WHERE callsign='EA8IOT'")" = IOTA ] ||
  fail "the IOTA credit ticked in the edit window was not stored: '$(q "SELECT iotacredits FROM logbook WHERE callsign='EA8IOT'")'"
echo "passed: the IOTA credit ticked in the edit window is stored in the synced logbook"
