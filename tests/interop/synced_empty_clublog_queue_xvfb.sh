#!/usr/bin/env bash
# The synced logbook emptied from the real program's Logbook menu takes this
# computer's Club Log queue with it: a QSO logged with real-time upload on
# waits in the queue (the Club Log site is a closed port), and once the
# logbook is emptied nothing of it is left to be sent.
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
fail_details() { echo "store: $(q "select key, length(value) from kv" | tr '\n' ' ') QSOs: $(q 'select count(*) from logbook')"; }

# Real-time upload to Club Log turned on in the preferences.
PREFS='\|Preferences$'
wait_for 0 reader menu "$WIN" 'Preferences...' || fail "the Preferences item could not be chosen"
wait_for 0 reader windows "$PREFS" || fail "no preferences window"
wait_for 0 reader press "$PREFS" 'Upload every new QSO at once' || fail "no real-time box for Club Log"
wait_for 0 reader press "$PREFS" 'Save' || fail "no Save"
real_time() { [ "$(q "select value from kv where key='ClublogRealTime'")" = True ]; }
wait_for 0 real_time || fail "real-time upload was not stored"
gone() { ! reader windows 2>/dev/null | grep -q '|Preferences$'; }
wait_for 0 gone || fail "the preferences stayed open"

call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2" >/dev/null; }
set_prop callsign "<'DL1QUE'>" && set_prop frequency "<14025.0>" && set_prop mode "<'CW'>" || fail "the entry over D-Bus"
call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "logQSO"
queued() { q "select value from kv where key='dataforclublog'" | grep -q 'DL1QUE'; }
wait_for 0 queued || fail "the QSO did not wait in the Club Log queue"

wait_for 0 reader menu "$WIN" 'Empty Synced Logbook...' || fail "the Empty Synced Logbook item could not be chosen"
asked() { reader texts '^alert' 2>/dev/null | grep -q 'purged completely'; }
wait_for 0 asked || fail "no question before emptying"
wait_for 0 reader press '^alert' 'Yes' || fail "no Yes"
emptied() { [ "$(q 'select count(*) from logbook')" = 0 ] && [ -z "$(q "select key from kv where key='mycall' or key='ClublogRealTime'")" ]; }
wait_for 0 emptied || fail "the synced logbook was not emptied"
[ -z "$(q "select value from kv where key='dataforclublog'")" ] ||
  fail "the Club Log queue outlived the emptying: $(q "select value from kv where key='dataforclublog'")"
echo "passed: emptying the synced logbook takes the Club Log queue with it"
