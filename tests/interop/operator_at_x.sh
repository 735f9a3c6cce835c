# Sourced, after in_x_session, by the scripts in which an operator drives the
# real program ($BIN) on the X display: a fresh home ($HOME_DIR, removed when
# the script ends, with the program $PID stopped), and the helpers they share.
# Windows, fields and buttons are found over the screen reader ($READER); keys
# go in through xdotool. Sets SETTINGS, SHOTS, MAIN, MAIN_X, PREFS and ALERT.
HOME_DIR="$(mktemp -d)"
PID=""
cleanup() {
  [ -n "$PID" ] && kill_child "$PID" && wait "$PID" 2>/dev/null
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
       XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run" XDG_CACHE_HOME="$HOME_DIR/.cache"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME_DIR/Documents" && chmod 700 "$XDG_RUNTIME_DIR"
# The program's messages (a fatal one above all) go to program.log, which a
# failure shows, not only to the system log.
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_FORCE_STDERR_LOGGING=1
SETTINGS="$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
SHOTS="${TAVRIKON_SCREENSHOTS:-}"
MAIN='^frame\|'          # the logging window, to the screen reader
MAIN_X='\.tavl$'          # and its X window
PREFS='\|Preferences$'
ALERT='^alert'

fail() {
  echo "FAILED: $*"
  [ -n "$SHOTS" ] && import -window root "$SHOTS/failed.png" 2>/dev/null
  [ -f "$HOME_DIR/program.log" ] && tail -20 "$HOME_DIR/program.log"
  exit 1
}
# The waits are script_env's: on a readiness signal, with a deadline reached
# only when something is wrong; the output of what is tried is not wanted.
quiet() { "$@" >/dev/null 2>&1; }
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
reader() { "$READER" "$@"; }
shows() { reader texts "$1" | grep -q -- "$2"; }
no_window() { ! reader windows | grep -Eq "$1"; }
# Keys for a window: its X window raised and given the focus.
focus_window() {
  local w
  w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
  [ -n "$w" ] && xdotool windowraise "$w" windowfocus --sync "$w" 2>/dev/null
}
# Into the field of that name: its window given the keys, the field the
# focus, its text replaced by what is typed.
type_into() {  # reader's window, X title of that window, field, text
  # A window the program makes anew (the preferences for a logbook just
  # made) is waited for on the screen.
  wait_for 120 focus_window "$2" || fail "no window titled $2"
  reader focus "$1" "$3" || fail "no field \"$3\" in $1: $(reader windows; reader tree "$1" | grep -v "^menu")"
  # The keys go once the field is seen holding the focus: keys sent while
  # the program still hands it over reach another field, or none.
  wait_for 120 field_focused "$1" "$3" "$2" || fail "the field \"$3\" in $1 did not take the focus: $(reader windows | tr '\n' ' ')"
  xdotool key --clearmodifiers ctrl+a BackSpace
  [ -z "$4" ] || xdotool type --delay 40 "$4"
}
# A name typed into the file dialog of that title, once: its window given
# the keys and its name field the focus, and the keys sent only when the
# field is seen holding it (keys sent while the program is still handing
# the dialog its focus are lost; no window manager here). What the field
# then holds is waited for.
file_dialog_type() {  # the dialog's title, the text
  wait_for 120 file_dialog_ready "$1" || return 1
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 30 "$2"
  wait_for 120 file_dialog_holds "$1" "$2"
}
file_dialog_ready() {
  focus_window "$1" && quiet reader focus "$1" 'File name:' && try_for 3 quiet reader focused "$1" 'File name:' &&
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" ]
}
file_dialog_holds() { [ "$(reader value "$1" 'File name:' 2>/dev/null)" = "$2" ]; }
# Each try gives the X window of that title the keys again: a window the
# program makes anew takes the place of the one first found (the preferences
# for a logbook just made), and the focus falls back to another window.
field_focused() {  # reader's window, field, X title of that window (optional)
  quiet reader focused "$1" "$2" && return 0
  [ -z "${3:-}" ] || focus_window "$3" || return 1
  quiet reader focus "$1" "$2" && try_for 3 quiet reader focused "$1" "$2"
}
# The focus moved to that field of the preferences and nothing typed: the
# field before it checks what it holds, and an alert may take the focus.
prefs_leave_to() {  # field
  focus_window '^Preferences$' || fail "no window titled Preferences"
  reader focus "$PREFS" "$1" || fail "no field \"$1\" in the preferences"
}
prefs_type() { type_into "$PREFS" '^Preferences$' "$@"; }
main_type() { type_into "$MAIN" "$MAIN_X" "$@"; }
# The X window of the program's dialog now shown (an alert, a file dialog:
# these have no fixed title).
dialog_window() {
  local w
  for w in $(xdotool search --onlyvisible --class tavrikon 2>/dev/null); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
# The keys for that dialog: true once it holds the focus (xdotool's --sync
# waits for that without an end of its own); for wait_for.
focus_dialog() {
  local w
  w="$(dialog_window)" && timeout 20 xdotool windowraise "$w" windowfocus --sync "$w" >/dev/null 2>&1
}
shot_file() {  # file name, X window
  import -window "$2" "$SHOTS/$1.png"
}
shot() {  # file name, X window title
  [ -n "$SHOTS" ] && command -v import >/dev/null || return 0
  local w
  w="$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1)"
  [ -n "$w" ] || return 0
  xdotool windowraise "$w" 2>/dev/null
  sleep 0.5
  shot_file "$1" "$w"
}
start_program() {
  "$BIN" "$@" >>"$HOME_DIR/program.log" 2>&1 &
  PID=$!
  wait_ready "the program on the session bus" quiet call --method org.freedesktop.DBus.Peer.Ping ||
    fail "the program did not come up"
  wait_ready "the program on the accessibility bus" quiet reader windows ||
    fail "the program is not on the accessibility bus"
}
# The stand-in HamQTH callbook (hamqth_callbook.py) on a free port, each call
# it is asked a line of $HOME_DIR/fake.out, its pid in FAKE_PID; and the
# settings file written afresh to look calls up there with an old-style
# password, the settings lines given first, the other servers the program
# asks on a closed loopback port.
start_hamqth_callbook() {  # the search answer made of call, as a Python expression; settings lines
  local answer="$1" line
  shift
  PORT="$(free_port)"
  python3 "$(dirname "${BASH_SOURCE[0]}")/hamqth_callbook.py" "$PORT" "$answer" >"$HOME_DIR/fake.out" 2>&1 &
  FAKE_PID=$!
  mkdir -p "$(dirname "$SETTINGS")"
  {
    printf '[General]\n'
    for line in "$@"; do printf '%s\n' "$line"; done
    cat <<INI
XML_Source_Index=0
HamQthUserName=N0CALL
HamQthPassword=$(printf 'secret' | base64)
HamQthXmlHost=http://127.0.0.1:$PORT
QrzXmlHost=http://127.0.0.1:1
ClublogApiBase=http://127.0.0.1:1
HamQslUrl=http://127.0.0.1:1/x
NetatmoApiHost=http://127.0.0.1:1
INI
  } >"$SETTINGS"
}
# The shipped country data are old: the first alert of a start is that
# question; "Maybe later" answers it, and nothing goes on until it is gone.
answer_country_question() {
  wait_for 0 quiet reader press "$ALERT" "Maybe later" || fail "no question about the country data: $(reader windows)"
  wait_for 0 no_window "$ALERT" || fail "the question about the country data stayed"
}
# openbox, and the stand-in callbook once started (FAKE_PID), stopped when
# the script ends.
openbox_and_callbook() {
  openbox >"$HOME_DIR/openbox.log" 2>&1 &
  OPENBOX=$!
  FAKE_PID=""
  trap 'kill_child "$OPENBOX"; [ -n "$FAKE_PID" ] && kill_child "$FAKE_PID"; cleanup' EXIT
}
# The logbook as the program keeps it; a read waits while the program writes.
db() { sqlite3 -cmd '.timeout 120000' "$@"; }
