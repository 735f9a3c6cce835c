# Sourced first by the scripts that run the real program on an X display.
# in_x_session "$0" "$@": prints "skipped" and ends the script when a tool is
# missing; otherwise runs the script again on a display of its own
# (tests/support/xvfb.sh; screen $X_SCREEN,
# 1920x1200 unless set) with a D-Bus session of its own, and returns there.
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_env.sh"
in_x_session() {
  local tool
  for tool in Xvfb xdotool xwininfo dbus-run-session gdbus; do
    if ! type -P "$tool" >/dev/null; then
      echo "skipped: $tool not found"
      exit 0
    fi
  done
  if [ -z "${TVK_INSIDE_X:-}" ]; then
    TVK_INSIDE_X=1 exec bash "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh" -s "${X_SCREEN:-1920x1200}x24" \
      bash "$TVK_SESSION_BUS" -- bash "$@"
  fi
}

# xdotool's search reads every window in turn and ends at the first one that
# is gone before it is read (BadWindow, through Xlib's handler: nothing
# printed, status 1). A program that opens or closes any window meanwhile
# (a note going, a tooltip) makes a search find nothing, also the window it
# asks for that stays open. A search only reads: it is asked again then.
# Every other command goes to xdotool as it is, once.
xdotool() {
  [ "${1:-}" = search ] || { command xdotool "$@"; return; }
  local err out rc try
  err="$(mktemp)"
  for try in 1 2 3 4 5 6 7 8 9 10; do
    out="$(command xdotool "$@" 2>"$err")"
    rc=$?
    grep -q '^X Error of failed request' "$err" || break
  done
  [ -z "$out" ] || printf '%s\n' "$out"
  cat "$err" >&2
  rm -f "$err"
  return "$rc"
}
export -f xdotool

# Says "skipped" and ends the script where no accessibility bus can start
# (the screen reader reads the windows over it).
skip_without_accessibility_bus() {
  if [ ! -e /usr/share/dbus-1/services/org.a11y.Bus.service ]; then
    echo "skipped: no accessibility bus (at-spi2-core)"
    exit 0
  fi
}

# Keys go to a window once it is seen to hold the focus, and are sent once:
# a key sent again because its result was slow may reach whatever window
# comes next (a dialog that is closing hands its keys on). The result is
# then waited for on its own signal (wait_for). Keys and text go in through
# XTEST, to the focused window, as a keyboard's do.
holds_focus() {  # window
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
take_focus() {  # window: asked of the window manager until the window holds the focus
  holds_focus "$1" && return 0
  xdotool windowactivate "$1" >/dev/null 2>&1
  try_for 1 holds_focus "$1"
}
# wait_focus window: true once the window holds the focus (generous deadline).
wait_focus() { wait_for 0 take_focus "$1"; }
# send_keys window key...: the keys, once, to the window holding the focus; false
# (nothing sent) when it does not come to hold it.
send_keys() {
  local w="$1"
  shift
  wait_focus "$w" && xdotool key --clearmodifiers "$@"
}
# send_text window text: the text typed once, as send_keys.
send_text() { wait_focus "$1" && xdotool type --clearmodifiers --delay 20 "$2"; }
# select_row reader-window text X-window: a click on the row that shows the
# text, made again until the screen reader sees that row selected. Its place
# is read before each click: a window the window manager is still placing or
# that another lies over, or a list read again between the look and the
# click, has the click land elsewhere; a click on a selected row changes nothing.
select_row() {
  local end=$((SECONDS + TVK_WAIT_FLOOR)) x y w h
  while [ "$SECONDS" -lt "$end" ]; do
    if take_focus "$3" && read -r x y w h < <(reader cell "$1" "$2" 2>/dev/null); then
      xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
      try_for 5 reader selected "$1" "$2" >/dev/null 2>&1 && return 0
    fi
    sleep 0.2
  done
  return 1
}
# Not with xdotool's --window: it sends each press and each release through
# XTEST while the window holds the focus and as an event to the window
# otherwise, so a Return whose press closes a dialog has its release sent to
# a window that is gone (BadWindow), and the key stays down for the server.

# Without a window manager: the window raised and given the input focus,
# true once it is seen holding it (xdotool's --sync); wait_for around it.
bare_focus() { timeout 20 xdotool windowraise "$1" windowfocus --sync "$1" >/dev/null 2>&1; }
# bare_keys window key...: without a window manager, the keys once to the
# window seen holding the focus; false (nothing sent) when it does not come to.
bare_keys() {
  local w="$1"
  shift
  wait_for 0 bare_focus "$w" && xdotool key --clearmodifiers "$@"
}
# The program's menus shown now (pid): its override-redirect windows.
program_menus() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name '' 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$w"
  done
}
menus_open() { [ "$(program_menus "$1" | grep -c .)" -ge "$2" ]; }  # pid, how many at least
# The program's notes (pid, its main window): the boxes and dialogs it
# shows besides that window, as found by its process (a box without a title
# of its own has no name to search by): a dialog, a window transient for
# another, or one titled only with the program's name.
program_notes() {
  local w props
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name '' 2>/dev/null); do
    [ "$w" = "$2" ] && continue
    props="$(xprop -id "$w" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR _NET_WM_NAME 2>/dev/null)"
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && continue
    if grep -q _NET_WM_WINDOW_TYPE_DIALOG <<<"$props" || grep -q 'WM_TRANSIENT_FOR(WINDOW)' <<<"$props" ||
      grep -Eq '^_NET_WM_NAME.*= "(Tavrikon)?"$|^_NET_WM_NAME:  not found' <<<"$props"; then
      echo "$w"
    fi
  done
}
has_notes() { [ -n "$(program_notes "$1" "$2")" ]; }
window_unmapped() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
# A box without a title of its own (the country data's note): its X name is empty.
untitled() { xprop -id "$1" WM_NAME 2>/dev/null | grep -Eqx 'WM_NAME(\([A-Z_0-9]*\) = (""|)|:  not found\.)'; }
# put_aside_bare pid main: without a window manager, each note put aside by
# one Escape to it, its going waited for before the next.
put_aside_bare() {
  local w
  while w="$(program_notes "$1" "$2" | head -1)" && [ -n "$w" ]; do
    bare_keys "$w" Escape || window_unmapped "$w" || return 1
    wait_for 0 window_unmapped "$w" || return 1
  done
}
# put_aside_coming_bare pid main count: without a window manager, the first
# count notes of a start put aside as they come, one after the other (each
# comes once the one before has gone), as put_aside_bare.
put_aside_coming_bare() {
  local n w
  for n in $(seq "$3"); do
    wait_for 0 has_notes "$1" "$2" || { echo "start-up note $n did not come" >&2; return 1; }
    w="$(program_notes "$1" "$2" | head -1)"
    bare_keys "$w" Escape || window_unmapped "$w" || { echo "start-up note $n took no key" >&2; return 1; }
    wait_for 0 window_unmapped "$w" || { echo "start-up note $n did not go" >&2; return 1; }
  done
}
# open_menu_bare pid main key: without a window manager, a menu of the bar
# opened by its key (alt+r), sent once to the main window seen holding the
# focus, and waited for. A note that came meanwhile holds the window modal,
# so no menu can be open: it is put aside and the key pressed again.
open_menu_bare() {
  local try
  for try in 1 2 3; do
    bare_keys "$2" "$3" || return 1
    try_for 30 menus_open "$1" 1 && return 0
    has_notes "$1" "$2" || break
    put_aside_bare "$1" "$2" || return 1
  done
  wait_for 0 menus_open "$1" 1
}
# start_notes_put_aside pid main kind...: for wait_for, with a window
# manager. The program's notes shown now are put aside, each by one Escape
# once it holds the focus, its going waited for before the next; true once
# notes of each kind asked for have gone since it was last true: "titled" (a
# contest's "Please note:") and "untitled" (the country data's, which waits
# for the other to go). A note that takes no key or does not go ends the
# script (its fail). Until then keys meant elsewhere may reach a note.
START_NOTES_GONE=""
start_notes_put_aside() {
  local pid="$1" main="$2" w kind
  shift 2
  for w in $(program_notes "$pid" "$main"); do
    if untitled "$w"; then kind=untitled; else kind=titled; fi
    send_keys "$w" Escape || window_unmapped "$w" || fail "the note $w did not take the focus"
    wait_for 0 window_unmapped "$w" || fail "the note $w stayed open"
    START_NOTES_GONE+=" $kind "
  done
  for kind in "$@"; do
    [[ "$START_NOTES_GONE" == *" $kind "* ]] || return 1
  done
  START_NOTES_GONE=""
}

# X window: closed as through its title bar. The window manager is asked to
# close that very window (_NET_CLOSE_WINDOW; it sends the window's own
# WM_DELETE_WINDOW): no key, so nothing reaches another window that takes
# the focus meanwhile.
close_window() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
class Message(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", Message), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
e = Event()
e.xclient.type = 33  # ClientMessage
e.xclient.window = int(sys.argv[1], 0)
e.xclient.message_type = x.XInternAtom(d, b"_NET_CLOSE_WINDOW", 0)
e.xclient.format = 32
e.xclient.data[0] = 0  # CurrentTime
e.xclient.data[1] = 2  # from a pager: a user's request
root = x.XDefaultRootWindow(d)
# SubstructureRedirectMask | SubstructureNotifyMask
ok = x.XSendEvent(d, root, 0, (1 << 20) | (1 << 19), ctypes.byref(e))
x.XSync(d, 0)
sys.exit(0 if ok else 1)
PY
}
