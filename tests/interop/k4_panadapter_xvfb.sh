#!/usr/bin/env bash
# The real program on an X display (Xvfb) against the K4's panadapter stream
# on 127.0.0.1 (the CAT port + 1), 30 frames a second for every stream: the
# four panadapter windows are opened from the Transceiver menu, the fake
# hears the stream commands, and the windows draw. With
# TAVRIKON_SCREENSHOTS=<folder> the windows are kept there; with
# TAVRIKON_SCOPE_LOAD=<seconds> the program's processor time over that long
# (two large windows of 2100 pixels and the two mini windows) is printed.
set -uo pipefail
BIN="$1"
FAKE="$2"
source "$(dirname "$0")/x_session.sh"
X_SCREEN=2200x1400 in_x_session "$0" "$@"

# The private home, the clean-up and the helpers of the radio scripts; the
# settings file is replaced by this script's own below (no CAT radio).
MODEL="none"
ADDRESS="00"
source "$(dirname "$0")/icom_program_env.sh"
icom_program_env
export QT_QPA_PLATFORM=xcb

"$FAKE" --rate 30 --junk-every 50 >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
wait_ready "the fake stream" grep -q '^ready' "$HOME_DIR/fake.out" || fail "the fake stream did not start"
PORT="$(awk '/^ready/ { print $2; exit }' "$HOME_DIR/fake.out")"
{
  printf '[General]\nTrxTcpHost=127.0.0.1\nTrxTcpPort=%d\n' "$((PORT - 1))"
  for t in "Panadapter VFO A" "Panadapter VFO B" "Mini Panadapter VFO A" "Mini Panadapter VFO B"; do
    printf '%s_MaxScope=60\n' "$t"
  done
} >"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

find_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(find_named "$1")" ]; }
# The program's top-level windows named "Tavrikon", largest first, viewable
# only ("id width height" lines; ids in decimal as xdotool takes them).
tavrikon_windows() {
  xwininfo -root -children 2>/dev/null | awk '$2 == "\"Tavrikon\":" {
      split($(NF-1), g, /[x+]/); print $1, g[1], g[2] }' |
    while read -r id w h; do
      xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && [ "$w" -gt 1 ] && echo "$((id)) $w $h"
    done | sort -k2,2nr -k3,3nr
}
MAINWIN=""
find_main() {
  MAINWIN="$(tavrikon_windows | awk 'NR == 1 && $2 >= 800 { print $1 }')"
  [ -n "$MAINWIN" ]
}
wait_for 20 find_main || fail "no main window"
# Two modal notes come at every start here, one after the other: "No open
# log file!" (this home has no logbook) and, 3 s after the start, the alert
# about old country data. Both are put aside (Escape, once each, the going
# waited for) before the menus are used: the second one, coming while a menu
# is open, closes the menu and takes the keys meant for it.
put_aside_coming_bare "$PID" "$MAINWIN" 2 || fail "the notes of the start were not put aside"

# Transceiver → K4 Panadapters → the stream's item, each key once, each
# menu waited for before the key that chooses in it.
open_stream() {  # mnemonic, title
  open_menu_bare "$PID" "$MAINWIN" alt+r || fail "Alt+R opened no Transceiver menu"
  xdotool key p
  wait_for 0 menus_open "$PID" 2 || fail "no K4 Panadapters submenu"
  xdotool key "$1"
  wait_for 0 has_window "$2" || fail "no window \"$2\": $(tail -5 "$HOME_DIR/program.log")"
  no_menu() { ! menus_open "$PID" 1; }
  wait_for 0 no_menu || fail "the menu stayed open after \"$2\""
}
rss() { awk '/VmRSS/ { print $2 }' "/proc/$PID/status"; }
RSS0="$(rss)"
open_stream a "Panadapter VFO A"
open_stream b "Panadapter VFO B"
open_stream y "Mini Panadapter VFO A"
open_stream z "Mini Panadapter VFO B"
for s in A B Y Z; do
  wait_for 5 grep -q "^command ${s}1" "$HOME_DIR/fake.out" || fail "the stream $s was not switched on"
done

A="$(find_named "Panadapter VFO A")"; B="$(find_named "Panadapter VFO B")"
Y="$(find_named "Mini Panadapter VFO A")"; Z="$(find_named "Mini Panadapter VFO B")"
# Nothing manages the windows here: the large ones one above the other at
# 2100 pixels, the minis below them, everything else unmapped.
for other in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
  case "$((other))" in "$A" | "$B" | "$Y" | "$Z") ;; *) xdotool windowunmap "$((other))" 2>/dev/null ;; esac
done
xdotool windowsize "$A" 2100 480 windowmove "$A" 0 0 2>/dev/null
xdotool windowsize "$B" 2100 480 windowmove "$B" 0 490 2>/dev/null
xdotool windowmove "$Y" 0 980 2>/dev/null
xdotool windowmove "$Z" 560 980 2>/dev/null
sleep 3
# Memory of the four windows together, measured from before the first opened.
RSS4="$(rss)"

if [ -n "${TAVRIKON_SCOPE_LOAD:-}" ]; then
  ticks() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }
  T0="$(ticks)"; S0="$(date +%s.%N)"
  sleep "$TAVRIKON_SCOPE_LOAD"
  T1="$(ticks)"; S1="$(date +%s.%N)"
  awk -v t="$((T1 - T0))" -v hz="$(getconf CLK_TCK)" -v s0="$S0" -v s1="$S1" \
    'BEGIN { printf "load: %.1f %% of one core over %.1f s\n", 100 * t / hz / (s1 - s0), s1 - s0 }'
  grep VmRSS "/proc/$PID/status"
  awk -v a="$RSS0" -v b="$RSS4" 'BEGIN { printf "memory: %.1f MB for the four windows\n", (b - a) / 1024 }'
fi

if [ -n "${TAVRIKON_SCREENSHOTS:-}" ] && command -v import >/dev/null; then
  import -window root "$TAVRIKON_SCREENSHOTS/k4-panadapters.png"
  import -window "$A" "$TAVRIKON_SCREENSHOTS/k4-panadapter-vfo-a.png"
  import -window "$Y" "$TAVRIKON_SCREENSHOTS/k4-mini-panadapter-vfo-a.png"
fi

kill -0 "$PID" 2>/dev/null || fail "the program ended"
echo "passed"
