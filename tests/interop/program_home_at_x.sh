# Sourced, after in_x_session, by the scripts that run the real program
# ($BIN) in a home of their own and read it through the screen reader
# ($READER): the home ($ROOT) is removed when the script ends, with the
# program ($PID), a stand-in site ($SITE_PID) and openbox ($OPENBOX_PID)
# stopped. A script may define fail_details to say more of what it saw when
# it fails.
ROOT="$(mktemp -d)"
PID=""
SITE_PID=""
cleanup() {
  [ -n "$PID" ] && kill_child "$PID" && wait "$PID" 2>/dev/null
  [ -n "$SITE_PID" ] && kill_child "$SITE_PID"
  [ -n "${OPENBOX_PID:-}" ] && kill_child "$OPENBOX_PID"
  rm -rf "$ROOT"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "windows: $("$READER" windows 2>/dev/null | tr '\n' ' ')"
  if declare -F fail_details >/dev/null; then fail_details; fi
  tail -n 20 "$ROOT/out.log"
  exit 1
}
reader() { "$READER" "$@"; }

export HOME="$ROOT" XDG_CONFIG_HOME="$ROOT/.config" XDG_DATA_HOME="$ROOT/.local/share" XDG_CACHE_HOME="$ROOT/.cache" \
  XDG_RUNTIME_DIR="$ROOT/run" XDG_DOCUMENTS_DIR="$ROOT/Documents" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$XDG_CONFIG_HOME/Tavrikon" "$ROOT/Documents" "$ROOT/run" && chmod 700 "$ROOT/run"

# The stand-in site $SITE started on loopback over the files of $ROOT/site,
# where it writes the port it took; its address is then in SITE_URL.
start_site() {  # what it stands in for, as a failure names it
  python3 "$SITE" "$ROOT/site" >"$ROOT/site.log" 2>&1 &
  SITE_PID=$!
  wait_for 0 test -s "$ROOT/site/port" || fail "the stand-in $1 did not start"
  SITE_URL="http://127.0.0.1:$(cat "$ROOT/site/port")"
}

# The program started on the logbook A.tavl of the home (the settings file
# written afresh: the settings lines given as arguments, then the servers it
# asks at start on a closed loopback port, each unless a line given names
# it), under openbox; once its logging window ($WIN) is on the screen reader
# the country data's note ("Maybe later") is put aside.
start_logging_window() {
  local line
  {
    printf '[General]\n'
    for line in "$@"; do printf '%s\n' "$line"; done
    for line in HamQslUrl=http://127.0.0.1:1/solar101sc.php NetatmoApiHost=http://127.0.0.1:1 \
      ClublogApiBase=http://127.0.0.1:1; do
      printf '%s\n' "$@" | grep -q "^${line%%=*}=" || printf '%s\n' "$line"
    done
  } >"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
  start_program_at_x '^frame\|.*A\.tavl$' "no logging window" "$ROOT/Documents/A.tavl"
}

# The program started under openbox with the arguments given (PID,
# OPENBOX_PID); once its window of the pattern (WIN) shows, the country
# data's note is put aside.
start_program_at_x() {  # window pattern, failure text, program arguments...
  WIN="$1"
  local missing="$2"
  shift 2
  openbox >"$ROOT/openbox.log" 2>&1 &
  OPENBOX_PID=$!
  "$BIN" "$@" >"$ROOT/out.log" 2>&1 &
  PID=$!
  wait_ready "the logging window" reader windows "$WIN" || fail "$missing"
  later_pressed() { reader press '^alert' 'Maybe later' >/dev/null 2>&1; }
  wait_for 0 later_pressed || fail "no country-data note"
  no_alert() { ! reader windows 2>/dev/null | grep -q '^alert'; }
  wait_for 0 no_alert || fail "a note of the start stayed open"
}

# The logging window sets the items of its QSL menu as the menu opens (a
# count known only later reaches the menu while it is open): before an item
# of it is chosen the menu is opened once with the keys and closed, once it
# shows the item of the title given, if one is (its count after a tab). A
# menu not opened keeps the titles it had, whatever the counts now.
open_qsl_menu_once() {
  local main
  main="$(xdotool search --all --onlyvisible --pid "$PID" --name 'A\.tavl$' 2>/dev/null | head -1)"
  [ -n "$main" ] || fail "no logging window on the screen"
  send_keys "$main" alt+q || fail "the logging window did not take the focus"
  wait_for 0 menus_open "$PID" 1 || fail "the QSL menu did not open"
  qsl_item_shown() { reader tree "$WIN" 2>/dev/null | grep -Fqx "menu item|$1"; }
  if [ -n "${1:-}" ]; then
    wait_for 0 qsl_item_shown "$1" ||
      fail "the QSL menu shows no \"$1\": $(reader tree "$WIN" 2>/dev/null | grep -i '^menu item|.*qsl' | tr '\n\t' '/ ')"
  fi
  xdotool key Escape
  menus_gone() { ! menus_open "$PID" 1; }
  wait_for 0 menus_gone || fail "the QSL menu stayed open"
}

# The program started on the synced logbook of this home (its journal in
# $ROOT/shared, the servers it asks at start on a closed loopback port), under
# openbox; once the logging window shows, the country data's note is put
# aside. STORE is the synced store, q asks it.
start_on_synced_logbook() {
  mkdir -p "$ROOT/shared"
  {
    printf '[General]\nUseSyncedLogbook=true\nSyncedLogbookFolder=%s\nSyncedLogbookComputerId=computer-a\n' "$ROOT/shared"
    printf 'HamQslUrl=http://127.0.0.1:1/solar101sc.php\nNetatmoApiHost=http://127.0.0.1:1\nClublogApiBase=http://127.0.0.1:1\n'
  } >"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
  start_program_at_x '^frame\|Synced Logbook$' "no logging window on the synced logbook"
  STORE="$XDG_DATA_HOME/Tavrikon/SyncedLogbook.sqlite"
  q() { sqlite3 -cmd ".timeout 5000" "$STORE" "$1" 2>/dev/null; }
}

contest() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /ContestWindow "$@"; }
# The program started on the logbook A.tavl of the home with its contest
# window on the contest log $LOG (the settings file written afresh, the
# servers it asks at start on a closed loopback port, more settings lines as
# arguments), under openbox; once the window answers over D-Bus the notes of
# the start are put aside: the contest's ("Okay") and the country data's
# ("Maybe later"), which comes last.
start_with_contest_window() {
  {
    printf '[General]\nContestLogFileUrlStringSecured=%s\nWinContestOpen=true\n' "$LOG"
    printf 'HamQslUrl=http://127.0.0.1:1/solar101sc.php\nNetatmoApiHost=http://127.0.0.1:1\nClublogApiBase=http://127.0.0.1:1\n'
    local line
    for line in "$@"; do printf '%s\n' "$line"; done
  } >"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
  openbox >"$ROOT/openbox.log" 2>&1 &
  OPENBOX_PID=$!
  "$BIN" "$ROOT/Documents/A.tavl" >"$ROOT/out.log" 2>&1 &
  PID=$!
  wait_ready "the contest window" contest --method org.freedesktop.DBus.Properties.Get \
    org.tavrikon.Tavrikon.ContestWindow c_callsign >/dev/null 2>&1 || fail "no contest window"
  later_pressed() {
    reader press '^alert' 'Okay' >/dev/null 2>&1
    reader press '^alert' 'Maybe later' >/dev/null 2>&1
  }
  wait_for 0 later_pressed || fail "no country-data note"
  notes_aside() { reader press '^alert' 'Okay' >/dev/null 2>&1; ! reader windows 2>/dev/null | grep -q '^alert'; }
  wait_for 0 notes_aside || fail "a note of the start stayed open"
}
