#!/usr/bin/env bash
# clang-tidy over the program's sources with the checks of .clang-tidy, in parallel, from the compile
# commands of a clang build (BUILD_DIR, default build-fuzz, which scripts/test.sh configures). Fails on
# any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-fuzz}"
jobs="${JOBS:-$(nproc)}"
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIK_FUZZ=ON \
    -DVELMARIK_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
run_tidy="$(command -v run-clang-tidy || command -v run-clang-tidy-14)"
log="$build/clang-tidy.log"
if "$run_tidy" -j"$jobs" -quiet -p "$build" \
  "$(pwd)/(app|base|book|display|eval|files|fuzz|hosts|input|platform|rules|search|tools|uci)/|$(pwd)/main\.cpp" \
  >"$log" 2>&1; then
  echo "clang-tidy: clean"
else
  grep -E "(error|warning):" "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "clang-tidy: findings above (whole output in $log)"
  exit 1
fi
