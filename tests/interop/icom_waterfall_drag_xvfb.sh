#!/usr/bin/env bash
# The real program on an X display (Xvfb with openbox) with an IC-7610 on a
# fake radio: the main scope's waterfall is filled, the radio pauses its
# sweeps, and the window is dragged smaller in many small steps. The drag
# must leave the history as sharp as one stretch does: it is stretched once
# when the drag ends, not again at every step.
# Arguments: program, fakeradio. With TAVRIKON_SCREENSHOTS=<folder> the
# window before and after the drag is kept there.
set -uo pipefail
BIN="$1"
FAKE="$2"
MODEL="IC-7610-Ctrl"
ADDRESS="98"
source "$(dirname "$0")/x_session.sh"
skip_without openbox xwininfo convert identify import compare
in_x_session "$0" "$@"

source "$(dirname "$0")/icom_program_env.sh"
icom_program_env IC7610_Main_ScopeIsOpen=true IC7610_Sub_ScopeIsOpen=false \
  HamQslUrl=http://127.0.0.1:1/solar101sc.php ClublogApiBase=http://127.0.0.1:1
export QT_QPA_PLATFORM=xcb XDG_CACHE_HOME="$HOME_DIR/.cache"
openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX_PID=$!
trap 'kill_child "$OPENBOX_PID"; cleanup' EXIT
SHOTS="${TAVRIKON_SCREENSHOTS:-}"

"$FAKE" --protocol civ --address "$ADDRESS" --full IC-7610 --sweeps 30 --link "$CAT_LINK" --state "$STATE" \
  --control "$CONTROL" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the fake radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"
echo "dial 14030.5" >&3

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
find_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(find_named "$1")" ]; }
wait_for 20 has_window "IC-7610 Main Scope" || fail "no main scope window: $(tail -5 "$HOME_DIR/program.log")"
SCOPE="$(find_named "IC-7610 Main Scope")"
# Above the program's other windows, at the top left.
xdotool windowactivate --sync "$SCOPE" >/dev/null 2>&1
xdotool windowmove --sync "$SCOPE" 0 0 >/dev/null 2>&1

W0=1000 H0=760 W1=860 H1=560
size_is() { eval "$(xdotool getwindowgeometry --shell "$SCOPE")"; [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; }
# The window as shown on the screen (where the X server has it), above the
# program's other windows.
shoot() {  # file
  local x y w h
  xdotool windowactivate --sync "$SCOPE" >/dev/null 2>&1
  read -r x y w h < <(xwininfo -id "$SCOPE" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ +Width/ { w = $NF } /^ +Height/ { h = $NF } END { print x, y, w, h }')
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
}
# A patch of the window, in hundredths of its width and height: the
# waterfall holds the lower left, whatever the layout around it.
patch() {  # picture, left, top, width, height, what convert makes of the patch...
  local w h file="$1"
  read -r w h < <(identify -format '%w %h' "$file")
  convert "$file" -crop "$((w * $4 / 100))x$((h * $5 / 100))+$((w * $2 / 100))+$((h * $3 / 100))" +repage "${@:6}"
}
# The detail of a patch well inside the waterfall: the spread of the second
# difference of its grey levels.
sharpness() {
  patch "$1" 10 68 50 20 -colorspace gray -morphology Convolve '3x1: -1,2,-1' -format '%[fx:standard_deviation*1000]' info:
}
# Rows have come down to the waterfall's foot: no black is left in its lower half.
filled() {
  shoot "$HOME_DIR/now.png" &&
    [ "$(patch "$HOME_DIR/now.png" 10 50 50 43 -colorspace gray -threshold 4% -negate -format '%[fx:mean*w*h]' info:)" = 0 ]
}
# Nothing moves: two pictures of the window one after the other are the same.
still() {
  shoot "$HOME_DIR/a.png" && sleep 0.3 && shoot "$HOME_DIR/b.png" &&
    [ "$(compare -metric AE "$HOME_DIR/a.png" "$HOME_DIR/b.png" null: 2>&1)" = 0 ]
}

xdotool windowsize "$SCOPE" "$W0" "$H0"
wait_for 0 size_is "$W0" "$H0" || fail "the scope did not take ${W0}x${H0}"
wait_for 120 filled || { [ -n "$SHOTS" ] && cp "$HOME_DIR/now.png" "$SHOTS/"; fail "the waterfall did not fill: $(tail -5 "$HOME_DIR/program.log")"; }
echo "sweeps 0" >&3
wait_for 0 still || { [ -n "$SHOTS" ] && cp "$HOME_DIR/a.png" "$HOME_DIR/b.png" "$SHOTS/"; fail "the waterfall did not stand still with the sweeps paused"; }
cp "$HOME_DIR/b.png" "$HOME_DIR/before.png"

# Twenty steps of a drag, 40 ms apart: each one closer than the end of a resize waits for.
for step in $(seq 1 20); do
  xdotool windowsize "$SCOPE" $((W0 - (W0 - W1) * step / 20)) $((H0 - (H0 - H1) * step / 20))
  sleep 0.04
done
wait_for 0 size_is "$W1" "$H1" || fail "the drag did not end at ${W1}x${H1}"
wait_for 0 still || fail "the waterfall did not stand still after the drag"
cp "$HOME_DIR/b.png" "$HOME_DIR/dragged.png"
[ -n "$SHOTS" ] && cp "$HOME_DIR/before.png" "$HOME_DIR/dragged.png" "$SHOTS/"

BEFORE="$(sharpness "$HOME_DIR/before.png")"
DRAGGED="$(sharpness "$HOME_DIR/dragged.png")"
echo "detail: $BEFORE before the drag, $DRAGGED after it"
# One smooth stretch to the smaller size keeps about half of it; a stretch
# at every step leaves a tenth.
awk -v a="$BEFORE" -v b="$DRAGGED" 'BEGIN { exit !(a > 0 && b >= 0.3 * a) }' ||
  fail "the drag smeared the waterfall: detail $DRAGGED after it, $BEFORE before"
echo "quit" >&3
echo "1 passed, 0 failed"
