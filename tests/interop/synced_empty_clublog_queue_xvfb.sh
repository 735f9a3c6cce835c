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
start_on_synced_logbook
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
