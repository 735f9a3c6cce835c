#!/usr/bin/env bash
# The real program, headless, with an IC-7610 whose main scope shows fixed
# edges and the reference kept per span: a span answer that arrives then (a
# read queued before the radio switched) restores no reference for that span.
set -uo pipefail
BIN="$1"
FAKE="$2"
MODEL="IC-7610-Ctrl"
ADDRESS="98"
for tool in dbus-run-session gdbus; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$@"
fi

source "$(dirname "$0")/icom_program_env.sh"
icom_program_env IC7610_SetReferenceSpan=1
export QT_QPA_PLATFORM=offscreen

start_fake_radio --full IC-7610 --log "$LOG"
echo "scopemode 1" >&3  # fixed edges, set at the radio

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

reads() { grep -c "^$1\$" "$LOG" 2>/dev/null; }
more_reads() { [ "$(reads "$1")" -ge "$2" ]; }
restored() { grep -q '^27 19 00 ..' "$LOG"; }
span="FE FE E0 $ADDRESS 27 15 00 00 25 00 00 00 FD"  # half a span of 2.5 kHz

# The poll asks for the pair in use: the program knows the scope shows fixed edges.
wait_for 0 more_reads "27 16 00" 1 || fail "no fixed-edge pair read: $(tail -5 "$HOME_DIR/program.log")"
echo "send $span" >&3
# Three more poll cycles: a restore would have gone 1.1 s after the answer.
n="$(reads "27 16 00")"
wait_for 0 more_reads "27 16 00" $((n + 3)) || fail "the poll stopped"
restored && fail "a span answer in fixed mode restored the reference: $(grep '^27 19 00 ..' "$LOG")"

echo "quit" >&3
echo "1 passed, 0 failed"
