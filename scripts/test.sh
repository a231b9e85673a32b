#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build (whose suite also builds the program for the
# browser, scripts/web.sh, and tests its page and bench), then one under
# AddressSanitizer and UndefinedBehaviorSanitizer. Slow tests (label "slow") run only with --slow.
# Then the program is built once without SDL2, a clang build of the fuzz targets runs each as a short
# smoke from its seed corpus, and clang-tidy checks the sources from that build's compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="${JOBS:-$(nproc)}"
label_args=(-LE slow)
[ "${1:-}" = "--slow" ] && label_args=()

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" "${label_args[@]}"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIK_SANITIZE=ON -DVELMARIK_TESTS=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" "${label_args[@]}"

# The terminal program without SDL2, as on a machine without it: it builds, and --window says why it cannot.
cmake -S . -B build-nosdl -DCMAKE_BUILD_TYPE=Debug -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DVELMARIK_TESTS=OFF >/dev/null
cmake --build build-nosdl -j"$jobs" --target velmarik
nosdl="$(build-nosdl/velmarik --window </dev/null 2>&1 || true)"
if grep -q "built without SDL2" <<<"$nosdl"; then
  echo "without SDL2: builds, and --window says so"
else
  echo "without SDL2: --window does not say that it was built without SDL2" >&2
  exit 1
fi

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIK_FUZZ=ON \
  -DVELMARIK_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target velmarik_fuzz_targets
ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -L fuzz
JOBS="$jobs" bash scripts/tidy.sh
