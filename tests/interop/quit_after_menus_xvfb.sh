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
