#!/usr/bin/env bash
# Builds Velmarik and starts it in the terminal; arguments are handed on (--blocks, --window, --uci, perft, bench).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/velmarik "$@"
