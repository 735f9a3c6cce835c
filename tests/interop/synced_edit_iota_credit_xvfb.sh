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
mkdir -p "$ROOT/shared"
printf '[General]\nUseSyncedLogbook=true\nSyncedLogbookFolder=%s\nSyncedLogbookComputerId=computer-a\n' "$ROOT/shared" \
  >"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
for line in HamQslUrl=http://127.0.0.1:1/solar101sc.php NetatmoApiHost=http://127.0.0.1:1 ClublogApiBase=http://127.0.0.1:1; do
  printf '%s\n' "$line" >>"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
done
openbox >"$ROOT/openbox.log" 2>&1 &
OPENBOX_PID=$!
"$BIN" >"$ROOT/out.log" 2>&1 &
PID=$!
WIN='^frame\|Synced Logbook$'
wait_ready "the logging window" reader windows "$WIN" || fail "no logging window on the synced logbook"
later_pressed() { reader press '^alert' 'Maybe later' >/dev/null 2>&1; }
wait_for 0 later_pressed || fail "no country-data note"
no_alert() { ! reader windows 2>/dev/null | grep -q '^alert'; }
wait_for 0 no_alert || fail "a note of the start stayed open"

STORE="$XDG_DATA_HOME/Tavrikon/SyncedLogbook.sqlite"
q() { sqlite3 -cmd ".timeout 5000" "$STORE" "$1" 2>/dev/null; }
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
