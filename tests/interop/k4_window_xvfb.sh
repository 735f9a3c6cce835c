#!/usr/bin/env bash
# The real program on an X display (Xvfb) with "K4-Ctrl" on the fake K4 over
# TCP on 127.0.0.1: the K4 window opens by itself, the radio hears the
# window's start-up and polls, the program follows the fake's dial, and
# Escape typed into the window stops the radio's keying.
# With TAVRIKON_SCREENSHOTS=<folder> the window is kept there as
# "K4-Ctrl.png" for a look.
set -uo pipefail
BIN="$1"
FAKE="$2"
DIAL="${3:-7030.5}"
source "$(dirname "$0")/x_session.sh"
in_x_session "$0" "$@"

MODEL="K4-Ctrl"
ADDRESS="00"
source "$(dirname "$0")/icom_program_env.sh"
icom_program_env
export QT_QPA_PLATFORM=xcb

"$FAKE" --protocol k4 --tcp --state "$STATE" --log "$LOG" --control "$CONTROL" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the fake radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"
PORT="$(awk '/^ready/ {print $2}' "$HOME_DIR/fake.out")"
printf '[General]\nTrxUseCat=true\nTrxName=K4-Ctrl\nTrxManufacturer=Elecraft\nTrxInterfaceIndex=1\nTrxTcpHost=127.0.0.1\nTrxTcpPort=%d\nCwInterfaceIdx=3\n' \
  "$PORT" > "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

TITLE="K4 Control"
find_window() { WID="$(xdotool search --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -1)"; [ -n "$WID" ]; }
wait_for 20 find_window || fail "no window \"$TITLE\": $(tail -5 "$HOME_DIR/program.log")"

# The window's start-up, then its poll, reach the radio.
wait_for 10 grep -qx 'AI5' "$LOG" || fail "the radio never heard AI5: $(head -c 300 "$LOG")"
wait_for 10 grep -qx '#SCL' "$LOG" || fail "the window's poll did not reach the radio"

has_frequency() {
  call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null |
    grep -q "$1"
}
echo "dial $DIAL" >&3
wait_for 10 has_frequency "$DIAL" || fail "the program did not follow the dial"


# Escape typed into the window stops the radio's keying: "KY@" and "RX" reach it.
stopped() { grep -qx 'KY@' "$LOG" && grep -qx 'RX' "$LOG"; }
wait_for 0 bare_focus "$WID" || fail "the K4 window did not take the focus"
xdotool key Escape
wait_for 0 stopped || fail "Escape in the window did not stop the radio: $(tail -5 "$LOG")"

if [ -n "${TAVRIKON_SCREENSHOTS:-}" ] && command -v import >/dev/null; then
  for other in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    [ "$((other))" != "$WID" ] && xdotool windowunmap "$((other))" 2>/dev/null
  done
  sleep 1
  import -window "$WID" "$TAVRIKON_SCREENSHOTS/${MODEL}.png"
fi
echo "quit" >&3
echo "1 passed, 0 failed"
