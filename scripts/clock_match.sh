#!/usr/bin/env bash
# Plays Velmarik (UCI) against itself on a clock, with a GUI's delay charged to every move, and reports
# losses on time and the lowest clock seen. A measure of the time plan, not a test.
# Usage: scripts/clock_match.sh [GAMES] [TIME_MS] [INC_MS] [DELAY_MS] [MAX_PLIES] [OPPONENT...]
#   defaults: 20 games at 10000 ms + 0 with 50 ms per move, at most 160 plies (80 moves each),
#   against Velmarik itself; OPPONENT is any UCI engine command (e.g. /usr/games/stockfish).
set -euo pipefail
cd "$(dirname "$0")/.."
games="${1:-20}"
time_ms="${2:-10000}"
inc_ms="${3:-0}"
delay_ms="${4:-50}"
max_plies="${5:-160}"
shift $(($# < 5 ? $# : 5))
opponent="${*:-build/velmarik --uci}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"${JOBS:-4}" --target velmarik velmarik-match >/dev/null
exec ./build/tools/velmarik-match --a "build/velmarik --uci" --b "$opponent" --games "$games" \
  --time "$time_ms" --inc "$inc_ms" --delay "$delay_ms" --max-plies "$max_plies"
