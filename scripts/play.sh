#!/usr/bin/env bash
# Builds Velmarik and starts it in the terminal; arguments are handed on (--blocks, --window, --uci, perft, bench).
# The program runs in the folder this was called from, where it writes its game log and record.
set -euo pipefail
here="$PWD"
cd "$(dirname "$0")/.."
root="$PWD"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
cd "$here"
exec "$root/build/velmarik" "$@"
