#!/usr/bin/env bash
# The synced journal's replay beside the sqlite3 shell storing the same rows:
#   - sync_journal_bench BM_ReplayJournal100k: another computer's journal of
#     100,000 QSOs replayed into an empty store;
#   - the sqlite3 shell, best of three, into a new file in WAL with the
#     store's tables: the replayed logbook's rows imported from CSV in one
#     transaction, then its indexes built (the shell's quickest way), and the
#     store's whole dump read back (100,000 INSERT statements, then indexes
#     and triggers).
# Prints the replay's time over each. The machine's load is printed before
# and after: on a busy machine every figure is slower, the shell's too.
# Usage: bench/compare_replay.sh [build folder]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
command -v sqlite3 >/dev/null || { echo "sqlite3 (the Debian package sqlite3) is missing" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export TMPDIR="$WORK" TAVRIKON_BENCH_KEEP_FILES=1

echo "load before: $(cat /proc/loadavg)"
"$BUILD/bench/sync_journal_bench" --benchmark_filter='BM_ReplayJournal100k' >"$WORK/bench.txt" 2>&1
grep 'BM_ReplayJournal100k' "$WORK/bench.txt"
replay_ms="$(awk '/^BM_ReplayJournal100k/ { print $2 }' "$WORK/bench.txt")"
folder="$(sed -n 's/^bench files: //p' "$WORK/bench.txt" | tail -1)"
store="$folder/replay0.sqlite"

sqlite3 "$store" .dump >"$WORK/dump.sql"
sqlite3 -csv "$store" 'select * from logbook' >"$WORK/rows.csv"
grep -v -E '^(INSERT|CREATE (UNIQUE )?INDEX|CREATE TRIGGER|COMMIT)' "$WORK/dump.sql" >"$WORK/tables.sql"
echo 'COMMIT;' >>"$WORK/tables.sql"
grep -E '^CREATE (UNIQUE )?INDEX' "$WORK/dump.sql" >"$WORK/indexes.sql"

# Best of three of the shell reading $2 into a new file made by $1.
shell_best() {
  local best=""
  for _ in 1 2 3; do
    rm -f "$WORK/shell.sqlite" "$WORK/shell.sqlite-wal" "$WORK/shell.sqlite-shm"
    { echo 'PRAGMA journal_mode=WAL;'; cat "$1"; } | sqlite3 "$WORK/shell.sqlite" >/dev/null
    local start end ms
    start=$(date +%s%N)
    sqlite3 "$WORK/shell.sqlite" <"$2" >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

printf 'BEGIN;\n.import --csv %s logbook\n.read %s\nCOMMIT;\n' "$WORK/rows.csv" "$WORK/indexes.sql" >"$WORK/import.sql"
: >"$WORK/none.sql"
csv_ms="$(shell_best "$WORK/tables.sql" "$WORK/import.sql")"
dump_ms="$(shell_best "$WORK/none.sql" "$WORK/dump.sql")"
echo "sqlite3 shell, CSV import and indexes: $csv_ms ms (replay: $(awk -v r="$replay_ms" -v s="$csv_ms" 'BEGIN { printf "%.2f", r / s }')x)"
echo "sqlite3 shell, the store's dump:       $dump_ms ms (replay: $(awk -v r="$replay_ms" -v s="$dump_ms" 'BEGIN { printf "%.2f", r / s }')x)"
echo "load after: $(cat /proc/loadavg)"
