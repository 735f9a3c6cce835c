#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. At the end it tells
# where the time went: the build, the tests and the five slowest tests, also
# when tests fail (the exit status is still ctest's).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TAVRIKON_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

minutes() { printf '%dm %02ds' $(($1 / 60)) $(($1 % 60)); }

build_start=$SECONDS
build_status=0
bash "$ROOT/scripts/build.sh" || build_status=$?
build_seconds=$((SECONDS - build_start))
if [ "$build_status" -ne 0 ]; then
  echo "== Build failed (exit status $build_status) after $(minutes "$build_seconds")"
  exit "$build_status"
fi

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
# ctest's own lines, kept for the summary below.
output="$BUILD_DIR/Testing/Temporary/LastTestRun.txt"
mkdir -p "$(dirname "$output")"
test_start=$SECONDS
set +e
# Most tests wait on peers, timers and displays rather than compute: two at
# a time per processor keep the processors busy (on two cores the tests took
# 12 m 48 s one per processor, 6 m 51 s two per processor). Three were faster
# still, but left a whole program too slow for a script's keys once. Whole
# programs on displays run in chains of their own (tests/interop/CMakeLists.txt).
cores="${TAVRIKON_JOBS:-$(nproc)}"
test_jobs="${TAVRIKON_TEST_JOBS:-$((2 * cores > 32 ? 32 : 2 * cores))}"
ctest --output-on-failure -j "$test_jobs" --timeout 600 2>&1 | tee "$output"
test_status=${PIPESTATUS[0]}
set -e
test_seconds=$((SECONDS - test_start))

echo
echo "== Where the time went"
echo "Build: $(minutes "$build_seconds")"
echo "Tests: $(minutes "$test_seconds"), $test_jobs at a time (ctest exit status $test_status)"
echo "Slowest tests:"
# "  12/953 Test  #40: name ......   Passed   12.34 sec" (or ***Failed, ***Timeout ...)
# awk reads the whole list (head would close the pipe early, and under
# pipefail a sort killed by SIGPIPE would end the script with 141).
sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: ([^ ]+) .* ([0-9]+\.[0-9]+) sec$/\2 \1/p' "$output" |
  sort -rn | awk 'NR <= 5 { printf "  %8.1f s  %s\n", $1, $2 }' || true
exit "$test_status"
