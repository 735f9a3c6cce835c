#!/usr/bin/env bash
# ThreadSanitizer over the contest module case where four threads rate QSOs
# while the log is re-rated (built like the store's, in build-tsan/).
set -euo pipefail
export TAVRIKON_TSAN_TARGET=contest_modules_tests
export TAVRIKON_TSAN_PROGRAM=tests/contest/modules/contest_modules_tests
export TAVRIKON_TSAN_FILTER='RuleDrivenModuleTest.PointsFromFourThreadsWhileTheLogIsReRated'
exec "$(dirname "${BASH_SOURCE[0]}")/tsan-contest-store.sh"
