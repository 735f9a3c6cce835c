#!/usr/bin/env bash
# Whole-log reads beside their references, in one run on the same files:
#   - the ADIF reader (adif_bench BM_AdifRead) and adif-parser-ts 0.7.7 (npm)
#     on the same 50,000-record file;
#   - the whole 200k-QSO logbook, file and synced store (synced_store_bench
#     BM_LoadWholeLog_200k), and the whole 100k-QSO contest log (contest_bench
#     BM_ContestFullRead100k), each beside the sqlite3 shell reading the same
#     rows of the same file.
# The machine's load is printed before and after: on a busy machine every
# figure is slower, the references too.
# Usage: bench/compare_whole_reads.sh [build folder]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BENCH="$BUILD/bench"
REF="$ROOT/bench/adif-reference"

if [ ! -d "$REF/node_modules/adif-parser-ts" ]; then
  (cd "$REF" && npm ci --no-audit --no-fund >/dev/null)
fi
command -v sqlite3 >/dev/null || { echo "sqlite3 (the Debian package sqlite3) is missing" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export TMPDIR="$WORK" TAVRIKON_BENCH_KEEP_FILES=1

echo "load before: $(cat /proc/loadavg)"

# The sqlite3 shell's time for a statement on a file: the best of three runs,
# its rows written to /dev/null.
shell_time() {
  local best=""
  for _ in 1 2 3; do
    local start end ms
    start=$(date +%s%N)
    sqlite3 -readonly "$1" "$2" >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# The folder a benchmark kept its files in.
kept_folder() { sed -n 's/^bench files: //p' "$1" | tail -1; }

# Runs a benchmark three times and prints its figures; $folder is then the
# folder it kept its files in.
run_kept() {
  "$BENCH/$1" --benchmark_filter="$2" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true >"$WORK/$1.txt" 2>&1
  grep "$2" "$WORK/$1.txt"
  folder="$(kept_folder "$WORK/$1.txt")"
}

echo
echo "== ADIF read, 50,000 records =="
TAVRIKON_BENCH_ADIF_FILE="$WORK/bench.adi" "$BENCH/adif_bench" --benchmark_filter='BM_AdifRead/' 2>&1 | grep 'BM_AdifRead'
node "$REF/read-adif.js" "$WORK/bench.adi" 2

echo
echo "== Whole logbook, 200,000 QSOs (0: file, 1: synced store) =="
run_kept synced_store_bench BM_LoadWholeLog_200k
echo "sqlite3 shell, logbook file:  $(shell_time "$folder/bench.tavl" 'select * from logbook order by datetime') ms"
echo "sqlite3 shell, synced store:  $(shell_time "$folder/SyncedLogbook.sqlite" 'select * from logbook order by datetime') ms"

echo
echo "== Whole contest log, 100,000 QSOs =="
run_kept contest_bench BM_ContestFullRead100k
echo "sqlite3 shell, contest log:   $(shell_time "$folder/log100000.vexl" 'SELECT * FROM logbook ORDER BY id') ms"

echo
echo "load after: $(cat /proc/loadavg)"
