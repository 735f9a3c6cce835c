#!/usr/bin/env bash
# The real program on an X display (Xvfb) with an IC-7610 on a fake radio
# that sends 30 sweeps a second on main and sub: both scope windows (open at
# the last close) come back by themselves, draw, and a click into the main
# scope tunes the fake. With TAVRIKON_SCREENSHOTS=<folder> the windows are
# kept there; with TAVRIKON_SCOPE_LOAD=<seconds> the program's processor
# time over that long is printed. TAVRIKON_SCOPE_SIZE=<width>x<height> sizes
# both scope windows (one above the other); TAVRIKON_STALL_LOG=<file> has the
# program log its longest main-thread stall per second, and the longest one
# of the load run is printed.
set -uo pipefail
BIN="$1"
FAKE="$2"
MODEL="IC-7610-Ctrl"
ADDRESS="98"
DIAL="14030.5"
source "$(dirname "$0")/x_session.sh"
in_x_session "$0" "$@"

source "$(dirname "$0")/icom_program_env.sh"
# TAVRIKON_SCOPE_MAIN_ONLY=1 opens the main scope alone (memory of one window).
SUB_OPEN=true
[ -n "${TAVRIKON_SCOPE_MAIN_ONLY:-}" ] && SUB_OPEN=false
# The scopes show the spots of the WSJT-X listener (decodes played below on 20 m).
WSJT_PORT=22370
icom_program_env IC7610_Main_ScopeIsOpen=true IC7610_Sub_ScopeIsOpen=$SUB_OPEN DxSpotsInScopeIdx=1 \
  UdbWsjtFillDx=true UdpWjstPort=$WSJT_PORT WinSpot2FlexWasOpen=true
export QT_QPA_PLATFORM=xcb


"$FAKE" --protocol civ --address "$ADDRESS" --full IC-7610 --sweeps 30 --link "$CAT_LINK" --state "$STATE" \
  --control "$CONTROL" --log "$LOG" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the fake radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"
echo "dial $DIAL" >&3

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

find_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(find_named "$1")" ]; }
wait_for 20 has_window "IC-7610 Main Scope" || fail "no main scope window: $(tail -5 "$HOME_DIR/program.log")"
[ "$SUB_OPEN" = true ] && { wait_for 10 has_window "IC-7610 Sub Scope" || fail "no sub scope window"; }
MAIN="$(find_named "IC-7610 Main Scope")"
SUB="$(find_named "IC-7610 Sub Scope")"
CTRL="$(find_named "IC-7610 Control")"
# Nothing manages the windows here: the scopes go one above the other, the
# control window beside them, and the program's other windows off the screen.
unmap_others() {
  for other in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    case "$((other))" in "$MAIN" | "$SUB" | "$CTRL") ;; *) xdotool windowunmap "$((other))" 2>/dev/null ;; esac
  done
}
unmap_others
xdotool windowmove "$MAIN" 0 0 2>/dev/null
xdotool windowmove "$SUB" 0 600 2>/dev/null
[ -n "$CTRL" ] && xdotool windowmove "$CTRL" 950 0 2>/dev/null
if [ -n "${TAVRIKON_SCOPE_SIZE:-}" ]; then
  W="${TAVRIKON_SCOPE_SIZE%x*}"; H="${TAVRIKON_SCOPE_SIZE#*x}"
  [ -n "$CTRL" ] && xdotool windowunmap "$CTRL" 2>/dev/null
  for win in $MAIN $SUB; do xdotool windowsize "$win" "$W" "$H" 2>/dev/null; done
  [ -n "$SUB" ] && xdotool windowmove "$SUB" 0 "$H" 2>/dev/null
  # Without a window manager a resized window is painted anew once it is mapped again.
  for win in $MAIN $SUB; do xdotool windowunmap "$win"; xdotool windowmap "$win"; done 2>/dev/null
fi
# A click before the first span means nothing to the scope. The radio sweeps
# from its switch-on; the program, still talking to it well after, has read
# some of those sweeps.
sweeping() { awk '/^27 11 01/ { on = 1; next } on { n++ } END { exit !(n >= 40) }' "$LOG"; }
wait_for 0 sweeping || fail "the scope output was not switched on: $(grep -c . "$LOG") commands heard"
sleep 3  # a few seconds of sweeps


# A click a quarter into the main scope's trace tunes the main receiver. It
# is sent once, when the pointer is seen over that scope: a window still
# being placed, or one lying over it, takes the click elsewhere.
moved() { ! grep -q "\"freqA\":$DIAL" "$STATE"; }
over_main() { xdotool mousemove 200 150 && [ "$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')" = "$MAIN" ]; }
wait_for 0 over_main || fail "the main scope is not under the pointer: $(xdotool getmouselocation 2>&1)"
xdotool click 1
wait_for 0 moved || fail "the click did not tune the radio: $(tail -c 300 "$STATE")"

if [ -n "${TAVRIKON_SCOPE_LOAD:-}" ]; then
  ticks() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }
  lines() { if [ -n "${TAVRIKON_STALL_LOG:-}" ]; then wc -l < "$TAVRIKON_STALL_LOG"; else echo 0; fi; }
  T0="$(ticks)"; S0="$(date +%s.%N)"; N0="$(lines)"
  sleep "$TAVRIKON_SCOPE_LOAD"
  T1="$(ticks)"; S1="$(date +%s.%N)"; N1="$(lines)"
  [ -n "${TAVRIKON_SCOPE_PERF:-}" ] && perf record --call-graph dwarf,16384 -o "$TAVRIKON_SCOPE_PERF" -p "$PID" -- sleep 3 >/dev/null 2>&1
  awk -v t="$((T1 - T0))" -v hz="$(getconf CLK_TCK)" -v s0="$S0" -v s1="$S1" \
    'BEGIN { printf "load: %.1f %% of one core over %.1f s\n", 100 * t / hz / (s1 - s0), s1 - s0 }'
  grep VmRSS "/proc/$PID/status"
  if [ -n "${TAVRIKON_STALL_LOG:-}" ]; then
    # Only the seconds of the load run; the line is the longest gap between 2 ms ticks.
    sed -n "$((N0 + 1)),${N1}p" "$TAVRIKON_STALL_LOG" | awk '{ if ($2 > m) m = $2 }
      END { printf "longest main-thread stall: %.1f ms (gap between 2 ms ticks)\n", m }'
  fi
fi

if [ -n "${TAVRIKON_SCREENSHOTS:-}" ] && command -v import >/dev/null; then
  # FT8 stations on 20 m around the main scope's dial; the labels are laid out within 5 s.
  if command -v python3 >/dev/null; then
    python3 "$(dirname "$0")/wsjtx_decodes.py" "$WSJT_PORT" DL1ABC@14012.3 OH2BH@14018.9 JA1XYZ@14019.4 \
      K1TTT@14026.0 VK2AB@14033.7 ZL1AA@14034.1 PY2XX@14041.2 3Y0J@14046.5
    sleep 6
    unmap_others  # the network window opens with the first WSJT-X station
    sleep 1
  fi
  import -window "$MAIN" "$TAVRIKON_SCREENSHOTS/IC-7610-main-scope.png"
  [ -n "$SUB" ] && import -window "$SUB" "$TAVRIKON_SCREENSHOTS/IC-7610-sub-scope.png"
  [ -n "$CTRL" ] && import -window "$CTRL" "$TAVRIKON_SCREENSHOTS/IC-7610-control.png"
  # The colour sheet, from the main scope's Colours key at its lower right corner.
  eval "$(xdotool getwindowgeometry --shell "$MAIN")"
  xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT - 22)) click 1
  wait_for 5 has_window "Scope Colours" && import -window "$(find_named "Scope Colours")" "$TAVRIKON_SCREENSHOTS/scope-colours.png"
  FLEX="$(xdotool search --name "^Spots to FlexRadio\$" 2>/dev/null | head -1)"
  if [ -n "$FLEX" ]; then
    for win in $MAIN $SUB; do xdotool windowunmap "$win"; done 2>/dev/null
    xdotool windowmove "$FLEX" 0 0; xdotool windowmap "$FLEX"; sleep 2
    import -window "$FLEX" "$TAVRIKON_SCREENSHOTS/spot2flex.png"
  fi
fi
echo "quit" >&3
echo "1 passed, 0 failed"
