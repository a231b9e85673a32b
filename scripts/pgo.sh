#!/usr/bin/env bash
# The Release build optimised with gcc's profile of the search and the move generator: a program built
# with instrumentation in BUILD-pgo-train runs bench and perft and leaves its profile in BUILD-pgo-data,
# then BUILD is built (program, tests, package) with that profile. bench and perft count the same either
# way; only the speed differs.
#   scripts/pgo.sh [BUILD [CMAKE_OPTION...]]     BUILD defaults to build
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true
jobs="${JOBS:-6}"
data="$(realpath -m "$build")-pgo-data"
train="$build-pgo-train"
rm -rf "$data"
cmake -S . -B "$train" -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF -DVELMARIK_PGO_GENERATE="$data" \
  -DVELMARIK_PGO_USE= >/dev/null
cmake --build "$train" -j"$jobs" --target velmarik >/dev/null
# The training: the search at every depth up to 5, perft from the start and from Kiwipete.
"$train/velmarik" bench 5 >/dev/null
"$train/velmarik" perft 5 >/dev/null
"$train/velmarik" perft 4 "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" >/dev/null
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMARIK_PGO_USE="$data" -DVELMARIK_PGO_GENERATE= "$@" >/dev/null
cmake --build "$build" -j"$jobs"
echo "built $build with the profile in $data"
