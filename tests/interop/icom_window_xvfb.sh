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
source "$(dirname "$0")/x_session.sh"
in_x_session "$0" "$@"

source "$(dirname "$0")/icom_program_env.sh"
icom_program_env
export QT_QPA_PLATFORM=xcb


"$FAKE" --protocol civ --address "$ADDRESS" --full "${MODEL%-Ctrl}" --link "$CAT_LINK" --state "$STATE" \
  --log "$LOG" --control "$CONTROL" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the fake radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

TITLE="${MODEL%-Ctrl} Control"
find_window() { WID="$(xdotool search --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -1)"; [ -n "$WID" ]; }
wait_for 20 find_window || fail "no window \"$TITLE\": $(tail -5 "$HOME_DIR/program.log")"

has_frequency() {
  call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null |
    grep -q "$1"
}
echo "dial $DIAL" >&3
wait_for 10 has_frequency "$DIAL" || fail "the program did not follow the dial"

# The arrow key tunes only while the window has the keyboard: one tuning
# step up (the fake never tells its step, so the program's 10 Hz).
UP="$(awk -v f="$DIAL" 'BEGIN { printf "%.2f", f + 0.01 }')"
tuned() { grep -q "\"freqA\":$UP" "$STATE"; }
# Once, to the window seen holding the focus: a key pressed again while the
# first is on its way would tune a second step.
wait_for 0 bare_focus "$WID" || fail "the control window did not take the focus"
xdotool key Right
wait_for 0 tuned || fail "the arrow key in the window did not tune the radio: $(tail -c 300 "$STATE")"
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
