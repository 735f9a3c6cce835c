#!/usr/bin/env bash
# The real program started with a logbook named on its command line beside a
# start in an empty home, each from a fresh home on an X display of its own:
# the seconds until it is in use (it answers over D-Bus, a station's call
# and locator are set and the heading to it read; with the logbook that
# heading comes from its own locator), and until its first answer, median
# and longest of the runs, each set beside the median of the same moment
# of as many empty-home starts made between them (the machine's load moves
# within minutes). With --busy-disk a loop of
# synced writes (dd ... conv=fsync) runs beside every start.
# The machine's load is printed before and after.
# Usage: bench/compare_startup.sh [--busy-disk] [build folder] [sizes...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUSY=0
if [ "${1:-}" = "--busy-disk" ]; then
  BUSY=1
  shift
fi
BUILD="${1:-$ROOT/build}"
shift || true
SIZES=("${@:-100000 1000000}")
RUNS="${TVK_BENCH_RUNS:-5}"
BIN="$BUILD/bin/tavrikon"
source "$ROOT/bench/busy_disk.sh"
busy_disk_start
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); busy disk: $BUSY; $RUNS runs"
for size in ${SIZES[@]}; do
  # The test script makes the logbook and times every start; its lines
  # "<size> QSOs[ first answer]: S S ... s" and "<size> QSOs empty home[ first
  # answer]: S S ... s" are what is read here.
  out="$(TVK_BIG_START_RUNS="$RUNS" TVK_BIG_START_LIMIT=600 TVK_BIG_START_ANSWER_LIMIT=600 TVK_BIG_START_BESIDE=1 \
         bash "$ROOT/tests/interop/start_with_big_logbook.sh" "$BIN" \
         "$ROOT/resources/EmptyLog.sql" "$size" 2>&1 | grep -E '^(empty home|[0-9]+ QSOs|FAILED)')"
  # Each beside the same moment of the empty home's starts: the call and
  # locator set and the heading read (with the logbook: from its own
  # locator), and the first answer over D-Bus.
  for what in "" " first answer"; do
    empty="$(echo "$out" | sed -n "s/^$size QSOs empty home$what://p" | tr ' ' '\n' | grep -E '^[0-9.]+$' | sort -n |
      awk '{ t[NR] = $1 } END { if (NR) printf "%.2f", t[int((NR + 1) / 2)] }')"
    echo "$out" | sed -n "s/^$size QSOs$what://p" | tr ' ' '\n' | grep -E '^[0-9.]+$' | sort -n |
      awk -v n="$size" -v w="$what" -v e="$empty" '{ t[NR] = $1 } END {
        if (!NR) { print n " QSOs" w ": no figures"; exit }
        m = t[int((NR + 1) / 2)]
        printf "%s QSOs%s: median %.2f s, longest %.2f s; empty home (median) %.2f s; ratio %.2f\n", n, (w == "" ? ", logbook in use" : w), m, t[NR], e, (e > 0 ? m / e : 0) }'
  done
  echo "$out" | grep '^FAILED' || true
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
