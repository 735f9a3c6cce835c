#!/usr/bin/env bash
# xvfb.sh [-s WxHxD] [--] command args...: runs the command on an X display of
# its own and ends the display with it. Xvfb chooses a free display number
# itself (-displayfd), so any number of these may start at once; xvfb-run -a
# scans lock files first and two runs starting together can pick the same one.
# Prints "xvfb: display :N ready in S s" on standard error.
set -uo pipefail
screen="1920x1200x24"
if [ "${1:-}" = "-s" ]; then
  screen="$2"
  shift 2
fi
[ "${1:-}" = "--" ] && shift
if ! command -v Xvfb >/dev/null; then
  echo "skipped: Xvfb not found"
  exit 0
fi
dir="$(mktemp -d)"
xpid=""
# Still our Xvfb: a child of this shell (its number, once it ended, may be another program's by now).
ours() {
  local stat fields
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" && [ -n "$stat" ] || return 1
  read -ra fields <<<"${stat##*) }"
  [ "${fields[1]}" = "$$" ]
}
finish() {
  if [ -n "$xpid" ] && ours "$xpid"; then
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
start=$EPOCHREALTIME
# In a network namespace of its own a display takes only the abstract socket,
# which is that namespace's: its number can be one in use outside, whose
# socket file it would otherwise replace (and remove at its end).
listen=()
[ -n "${TVK_OWN_NETNS:-}" ] && listen=(-nolisten unix)
# No key repeat (-r): a key whose release never reached the server (a
# tool stalled or failed between the two) would otherwise go on pressing
# itself into whatever window comes to hold the focus.
# No reset when the last client leaves (-noreset): a client that connects
# while the server resets is refused, and short-lived clients (the
# accessibility bus's launcher sets its property and goes, xdotool) leave
# often while the program is still starting up: Qt then ends it at its start.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -r -noreset "${listen[@]}" 3>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
# The number is written once the server takes connections; a loaded machine
# may need long, so the deadline is generous.
deadline=$((SECONDS + ${TVK_XVFB_DEADLINE:-120}))
while [ ! -s "$dir/display" ]; do
  if ! kill -0 "$xpid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
    echo "xvfb: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
display=":$(head -n1 "$dir/display" | tr -dc '0-9')"
awk -v d="$display" -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "xvfb: display %s ready in %.1f s\n", d, e - s }' >&2
DISPLAY="$display" "$@"
