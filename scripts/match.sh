#!/usr/bin/env bash
# Plays a short match of Velmarik (UCI) against Stockfish at a low skill level, refereed by Velmarik's
# own rules. A measure of strength, not a test. Usage: scripts/match.sh [GAMES] [MOVETIME_MS] [SKILL]
set -euo pipefail
cd "$(dirname "$0")/.."
games="${1:-8}"
movetime="${2:-200}"
skill="${3:-1}"
bash scripts/setup.sh
if ! command -v stockfish >/dev/null 2>&1 && [ ! -x /usr/games/stockfish ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get install -y -qq stockfish
fi
stockfish_bin="$(command -v stockfish || echo /usr/games/stockfish)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target velmarik velmarik-match
exec ./build/tools/velmarik-match --a "build/velmarik --uci" --b "$stockfish_bin" \
  --b-option "Skill Level=$skill" --games "$games" --movetime "$movetime"
