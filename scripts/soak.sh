#!/usr/bin/env bash
# The long soak runs: AutoPlay games, random keys and clicks through every mode, random UCI sessions
# against the real program. The test command runs a short slice of each; this runs them at length, in
# the sanitizer build when it is there (scripts/test.sh makes it), so that leaks and undefined behaviour
# show as well. Counts from the environment: GAMES, KEYS (per seed), UCI_SESSIONS.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build-sanitize}"
[ -x "$build/tests/soak/soak_tests" ] || build=build
[ -x "$build/tests/soak/soak_tests" ] || { echo "build the tests first (scripts/test.sh)" >&2; exit 1; }
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== $build"
VELMARIK_SOAK_GAMES="${GAMES:-120}" "$build/tests/soak/soak_tests" --gtest_filter='AutoPlaySoak.*'
VELMARIK_SOAK_KEYS="${KEYS:-100000}" "$build/tests/soak/soak_tests" --gtest_filter='InputSoak.*'
if [ -x "$build/tests/soak/uci_soak_tests" ]; then
  VELMARIK_SOAK_UCI="${UCI_SESSIONS:-200}" "$build/tests/soak/uci_soak_tests"
fi
