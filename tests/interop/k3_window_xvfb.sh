#!/usr/bin/env bash
# The real program on an X display (Xvfb) with "K3-Ctrl" (or "KX3-Ctrl",
# "KX2-Ctrl") on the Elecraft fake behind a pseudo-terminal: the control
# window opens by itself and follows the fake's dial; Alt+P opens the P3
# window and Alt+C there captures the P3 screen, which the fake streams after
# a stray byte; the image window shows it. With TAVRIKON_SCREENSHOTS=<folder>
# the windows are kept there ("<model>.png", "<model>-P3.png",
# "<model>-P3-image.png") for a look.
set -uo pipefail
BIN="$1"
FAKE="$2"
MODEL="${3:-K3-Ctrl}"
DIAL="${4:-14025.5}"
source "$(dirname "$0")/x_session.sh"
in_x_session "$0" "$@"

source "$(dirname "$0")/icom_program_env.sh"
ADDRESS=00 icom_program_env
export QT_QPA_PLATFORM=xcb
# Polled every 0.2 s, so that answers are often still on their way when the
# capture begins: they come before the bitmap and must not cost the image.
printf '[General]\nTrxUseCat=true\nTrxName=%s\nTrxManufacturer=Elecraft\nTrxInterfaceIndex=0\nTrxSerialPort=%s\nTrxSerialBaudRate=38400\nK3PollerIdx=2\n' \
  "$MODEL" "$CAT_LINK" > "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
PROFILE="$(echo "${MODEL%-Ctrl}" | tr 'A-Z' 'a-z')"

"$FAKE" --protocol "elecraft-$PROFILE" --stray-byte --link "$CAT_LINK" --state "$STATE" --log "$LOG" \
  --control "$CONTROL" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the fake radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

# The title is the model's until the firmware versions arrive.
find_window() { WID="$(xdotool search --onlyvisible --name "^(MCU: |Elecraft ${MODEL%-Ctrl})" 2>/dev/null | head -1)"; [ -n "$WID" ]; }
wait_for 20 find_window || fail "no ${MODEL%-Ctrl} window: $(tail -5 "$HOME_DIR/program.log")"

has_frequency() {
  call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null |
    grep -q "$1"
}
echo "dial $DIAL" >&3
wait_for 10 has_frequency "$DIAL" || fail "the program did not follow the dial"

# Nothing manages the windows here: the others are taken off the screen so
# that nothing covers the one in the picture.
only() {
  for other in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    [ "$((other))" != "$1" ] && xdotool windowunmap "$((other))" 2>/dev/null
  done
  xdotool windowmap "$1" 2>/dev/null
  sleep 1
}
shot() {
  if [ -n "${TAVRIKON_SCREENSHOTS:-}" ] && command -v import >/dev/null; then
    only "$1"
    import -window "$1" "$TAVRIKON_SCREENSHOTS/$2.png"
  fi
}
shot "$WID" "$MODEL"
xdotool windowmap "$WID" 2>/dev/null

find_p3() { P3="$(xdotool search --onlyvisible --name "^Elecraft P" 2>/dev/null | head -1)"; [ -n "$P3" ]; }
# Each key once, to the window seen holding the focus: one pressed again
# while the first is still on its way asks twice (a second capture would cut
# the first image's stream).
wait_for 0 bare_focus "$WID" || fail "the ${MODEL%-Ctrl} window did not take the focus"
xdotool key alt+p
wait_for 0 find_p3 || fail "Alt+P did not open the P3 window"
captured() { grep -q '^#BMP' "$LOG"; }
wait_for 0 bare_focus "$P3" || fail "the P3 window did not take the focus"
xdotool key alt+c
wait_for 0 captured || fail "Alt+C did not ask the P3 for its screen"
YEAR="$(date +%Y)"
find_image() { IMG="$(xdotool search --onlyvisible --name "$YEAR" 2>/dev/null | head -1)"; [ -n "$IMG" ]; }
wait_for 20 find_image || fail "no P3 image window: $(tail -5 "$HOME_DIR/program.log")"
wait_for 15 grep -q '^AI2' "$LOG" || fail "auto-information was not switched on again after the capture"
shot "$P3" "$MODEL-P3"
shot "$IMG" "$MODEL-P3-image"
echo "quit" >&3
echo "1 passed, 0 failed"
