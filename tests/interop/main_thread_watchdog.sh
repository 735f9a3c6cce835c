#!/usr/bin/env bash
# Runs a whole-program test with the main-thread watchdog on: every instance
# of the program the test starts appends a line to one file when its main
# thread stalls for more than 2 s (time spent waiting for a processor on a
# busy machine not counted), and the test fails on such a line.
WATCH="$(mktemp)"
export TAVRIKON_MAIN_WATCHDOG="$WATCH"
"$@"
rc=$?
if [ -s "$WATCH" ]; then
  echo "FAILED: a main thread stalled:"
  cat "$WATCH"
  rc=1
fi
rm -f "$WATCH"
exit "$rc"
