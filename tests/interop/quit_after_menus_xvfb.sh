#!/usr/bin/env bash
# The real program on an X display (Xvfb with openbox) with a fake IC-7300:
# every item of the Window and Awards menus and the logbook charts chosen as
# an operator would (over the accessibility bus), every second window
# closed again and every question answered no, then the radio keyed by a
# Commander client that stays connected and SIGTERM: the program ends within
# 5 s, without an error, and the radio is unkeyed.
set -uo pipefail
BIN="$1"
FAKE="$2"
READER="$3"
TEMPLATE="$4"  # the logbook template (resources/EmptyLog.sql)
MODEL=IC-7300
ADDRESS=94
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox xprop
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/icom_program_env.sh"
CMDR_PORT="$(free_port)"
# Nothing may leave this machine.
icom_program_env TrxPttForFldigiIdx=1 TrxCmdrStart=true "TrxCmdrPort=$CMDR_PORT" \
  HamQslUrl=http://127.0.0.1:1/solar101sc.php NetatmoApiHost=http://127.0.0.1:1 \
  HamQthXmlHost=http://127.0.0.1:1 QrzXmlHost=http://127.0.0.1:1 ClublogApiBase=http://127.0.0.1:1
export XDG_CACHE_HOME="$HOME_DIR/.cache" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX_PID=$!
trap 'kill_child "$OPENBOX_PID"; cleanup' EXIT
reader() { "$READER" "$@"; }
MAIN='^frame\|.*\.tavl$'

new_logbook
start_fake_radio

"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
has_frequency() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null | grep -q "$1"; }
wait_for 0 has_frequency "14074" || fail "the program did not follow the radio"
wait_ready "the logging window's menus" bash -c "'$READER' tree '$MAIN' | grep -q '^menu item|Awards$'" ||
  fail "no menus on the logging window: $(reader windows)"

# The items by name, in menu order: the Window and Awards menus whole, and
# the charts of the Logbook menu. A name that stands twice in the menus
# cannot be told apart and is left out; submenus have no window.
reader tree "$MAIN" | sed -n 's/^menu item|//p' > "$HOME_DIR/menu.txt"
ITEMS=()
while IFS= read -r item; do
  [ "$(grep -cxF -- "$item" "$HOME_DIR/menu.txt")" = 1 ] && ITEMS+=("$item")
done < <(sed -n '/^Window$/,/^Online$/p' "$HOME_DIR/menu.txt" | grep -vxE 'Window|Awards|Online|Search';
         grep '^Chart: ' "$HOME_DIR/menu.txt")
[ "${#ITEMS[@]}" -ge 30 ] || fail "only ${#ITEMS[@]} menu items found: $(cat "$HOME_DIR/menu.txt")"

windows() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | sort; }
is_dialog() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; }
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
MAIN_WINDOWS="$(windows)"
SKIPPED=()
n=0
for item in "${ITEMS[@]}"; do
  before="$(windows)"
  # A disabled item (a window that is open already, a list with nothing to
  # show) is left as it is.
  reader menu "$MAIN" "$item" || { SKIPPED+=("$item"); continue; }
  # What the item opens may take a while: a window that comes later only
  # stays open, which this test also covers.
  try_for 3 bash -c "[ \"\$(xdotool search --onlyvisible --pid $PID 2>/dev/null | sort)\" != '$before' ]"
  n=$((n + 1))
  for w in $(comm -13 <(echo "$before") <(windows)); do
    # A question is answered no; every second window is closed again.
    if is_dialog "$w" || [ $((n % 2)) = 0 ]; then close_window "$w"; fi
  done
  kill -0 "$PID" 2>/dev/null || fail "the program ended after \"$item\": $(tail -5 "$HOME_DIR/program.log")"
done
echo "$n menu items chosen, $(( $(windows | wc -l) - $(echo "$MAIN_WINDOWS" | wc -l) )) windows left open; not enabled: ${SKIPPED[*]}"
[ "$n" -ge 25 ] || fail "only $n menu items could be chosen"

keyed_then_terminated
echo "quit" >&3
echo "1 passed, 0 failed"
