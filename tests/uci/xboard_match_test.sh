#!/usr/bin/env bash
# xboard with polyglot plays the program (as a UCI engine behind polyglot) against fairymax at 1 min + 0,
# under Xvfb, as an engine tester would: both games must end by the board (mate, a draw, resignation),
# none by a loss on time, an illegal move or a dead engine. Exit 77 (skipped) without the clients.
# Usage: xboard_match_test.sh PROGRAM [GAMES]
set -uo pipefail
program="$1"
games="${2:-2}"
for tool in /usr/games/xboard /usr/games/polyglot /usr/games/fairymax xvfb-run; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# Each game lasts at most two minutes of clock time; the rest is room for a loaded machine.
timeout $((games * 150 + 60)) xvfb-run -a -s "-screen 0 1024x768x24" /usr/games/xboard \
  -fcp "/usr/games/polyglot -noini -ec $program -ed $work" -fd "$work" \
  -scp /usr/games/fairymax -sd "$work" \
  -matchGames "$games" -timeControl 1 -timeIncrement 0 -ponderNextMove false -autoCallFlag true \
  -saveGameFile "$work/match.pgn" -popupExitMessage false -noChessProgram false \
  -testLegality true -showCoords false -animateMoving false >"$work/xboard.out" 2>&1
status=$?
if [ ! -s "$work/match.pgn" ]; then
  echo "FAIL: xboard saved no game (exit $status)"
  tail -20 "$work/xboard.out"
  exit 1
fi
played="$(grep -c '^\[Result ' "$work/match.pgn")"
echo "games: $played"
grep -E '^\[(White|Black|Result|PlyCount) ' "$work/match.pgn"
grep -oE '\{[^}]*\} *(1-0|0-1|1/2-1/2|\*)' "$work/match.pgn"
if [ "$played" -lt "$games" ]; then
  echo "FAIL: $played of $games games played"
  exit 1
fi
if grep -qiE 'on time|illegal|disconnect|crash|exit|unfinished|\*$' <(grep -oE '\{[^}]*\} *(1-0|0-1|1/2-1/2|\*)' "$work/match.pgn"); then
  echo "FAIL: a game did not end by the board"
  exit 1
fi
exit 0
