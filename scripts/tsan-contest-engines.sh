#!/usr/bin/env bash
# Builds the contest module tests with ThreadSanitizer in build-tsan/ (only
# the areas they need) and runs the case where four threads rate QSOs while
# the log is re-rated.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TAVRIKON_TSAN_BUILD_DIR:-$ROOT/build-tsan}"
JOBS="${TAVRIKON_JOBS:-3}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRIKON_ONLY_AREAS="platform;common;logbook;reference;adif;contest/store;contest/framework;contest/engine;contest/modules" \
    -DTAVRIKON_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target contest_modules_tests
# Qt itself is not built with ThreadSanitizer; its own locks are not seen.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tests/contest/modules/contest_modules_tests" \
  --gtest_filter='RuleDrivenModuleTest.PointsFromFourThreadsWhileTheLogIsReRated'
