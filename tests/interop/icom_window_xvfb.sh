#!/usr/bin/env bash
# The real program on an X display (Xvfb) with a full-control model
# ("IC-7300-Ctrl" …) on a fake radio behind a pseudo-terminal: the model's
# control window opens by itself, follows the fake's dial, and the arrow key
# typed into it tunes the fake. With TAVRIKON_SCREENSHOTS=<folder> the
# window is kept there as "<model>.png" for a look.
set -uo pipefail
BIN="$1"
FAKE="$2"
MODEL="${3:-IC-7300-Ctrl}"
ADDRESS="${4:-94}"
DIAL="${5:-7030.5}"
for tool in xvfb-run xdotool xwininfo dbus-run-session gdbus; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_X:-}" ]; then
  TVK_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- bash "$0" "$@"
fi

HOME_DIR="$(mktemp -d)"
PID=""
FAKE_PID=""
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
  [ -n "$FAKE_PID" ] && kill "$FAKE_PID" 2>/dev/null && wait "$FAKE_PID" 2>/dev/null
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
       XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Tavrikon" && chmod 700 "$XDG_RUNTIME_DIR"
CAT_LINK="$HOME_DIR/cat-link"
STATE="$HOME_DIR/radio.json"
LOG="$HOME_DIR/radio.log"
CONTROL="$HOME_DIR/radio.ctl"
mkfifo "$CONTROL"
cat > "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf" <<CONF
[General]
TrxUseCat=true
TrxName=$MODEL
TrxManufacturer=Icom
TrxInterfaceIndex=0
TrxSerialPort=$CAT_LINK
TrxSerialBaudRate=115200
IcomAddress=$((16#$ADDRESS))
CONF

fail() { echo "FAILED: $*"; exit 1; }
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
wait_for() {  # seconds, then a command that must succeed
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq 1 "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}

"$FAKE" --protocol civ --address "$ADDRESS" --full "${MODEL%-Ctrl}" --link "$CAT_LINK" --state "$STATE" \
  --log "$LOG" --control "$CONTROL" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_for 5 grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_for 20 call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

TITLE="${MODEL%-Ctrl} Control"
find_window() { WID="$(xdotool search --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -1)"; [ -n "$WID" ]; }
wait_for 20 find_window || fail "no window \"$TITLE\": $(tail -5 "$HOME_DIR/program.log")"

has_frequency() {
  call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null |
    grep -q "$1"
}
echo "dial $DIAL" >&3
wait_for 10 has_frequency "$DIAL" || fail "the program did not follow the dial"

# The arrow key tunes only while the window has the keyboard: one kHz up.
UP="$(awk -v f="$DIAL" 'BEGIN { v = f + 1.0; if (v == int(v)) printf "%d", v; else printf "%.1f", v }')"
tuned() { grep -q "\"freqA\":$UP" "$STATE"; }
for _ in 1 2 3; do
  xdotool windowraise "$WID" windowfocus --sync "$WID" 2>/dev/null
  sleep 0.5
  xdotool key Right
  wait_for 3 tuned && break
done
tuned || fail "the arrow key in the window did not tune the radio: $(tail -c 300 "$STATE")"
wait_for 10 has_frequency "$UP" || fail "the window's tuning did not come back from the radio"

if [ -n "${TAVRIKON_SCREENSHOTS:-}" ] && command -v import >/dev/null; then
  # Nothing manages the windows here: the program's other windows are taken
  # off the screen so that nothing covers the control window in the picture.
  for other in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    [ "$((other))" != "$WID" ] && xdotool windowunmap "$((other))" 2>/dev/null
  done
  sleep 1
  import -window "$WID" "$TAVRIKON_SCREENSHOTS/${MODEL}.png"
fi
echo "quit" >&3
echo "1 passed, 0 failed"
