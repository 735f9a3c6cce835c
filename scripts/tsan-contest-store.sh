#!/usr/bin/env bash
# Builds contest tests with ThreadSanitizer in build-tsan/ (only the contest
# areas and those below them) and runs the cases where several threads share
# a log. By default the store's cases; TAVRIKON_TSAN_TARGET, _PROGRAM and
# _FILTER choose another program's (scripts/tsan-contest-engines.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TAVRIKON_TSAN_BUILD_DIR:-$ROOT/build-tsan}"
JOBS="${TAVRIKON_JOBS:-3}"
TARGET="${TAVRIKON_TSAN_TARGET:-contest_store_tests}"
PROGRAM="${TAVRIKON_TSAN_PROGRAM:-tests/contest/store/contest_store_tests}"
FILTER="${TAVRIKON_TSAN_FILTER:-ContestStoreThreads.*:ContestStoreAccess.FailingStatement*:ContestQsoOps.WorkedBeforeGrids}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRIKON_ONLY_AREAS="platform;common;logbook;reference;adif;contest/store;contest/framework;contest/engine;contest/modules" \
    -DTAVRIKON_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target "$TARGET"
# Qt itself is not built with ThreadSanitizer; its own locks are not seen.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/$PROGRAM" --gtest_filter="$FILTER"
