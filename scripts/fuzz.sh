#!/usr/bin/env bash
# The long fuzz runs: every target in fuzz/ for SECONDS (default 600) each, JOBS (default 4) at a time,
# from its committed seed corpus. New inputs collect in build-fuzz/fuzz/found/NAME; a crash, hang,
# sanitizer report or broken invariant leaves its input in build-fuzz/fuzz/artifacts and makes the
# script fail. A found input worth keeping goes into fuzz/corpus/NAME by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
jobs="${JOBS:-4}"
bash scripts/setup.sh
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIK_FUZZ=ON \
  -DVELMARIK_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target velmarik_fuzz_targets

declare -A max_len=([fen]=4096 [position_file]=4096 [book]=16384 [uci]=4096 [uci_games]=512 [pgn]=8192 [entry]=2048)
out=build-fuzz/fuzz
mkdir -p "$out/artifacts" "$out/logs"
run_one() {
  local name="$1"
  mkdir -p "$out/found/$name"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/fuzz_$name" -max_total_time="$seconds" -max_len="${max_len[$name]}" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" "$out/found/$name" "fuzz/corpus/$name" \
      >"$out/logs/$name.log" 2>&1; then
    echo "$name: $(grep -E '^stat::number_of_executed_units' "$out/logs/$name.log" | awk '{print $2}') inputs in ${seconds}s, clean"
  else
    echo "$name: FAILED, see $out/logs/$name.log and $out/artifacts/"
    return 1
  fi
}
failed=0
pids=()
for name in "${!max_len[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_one "$name" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
