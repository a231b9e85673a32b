#!/usr/bin/env bash
# A game cut off and taken up again in a real terminal: tmux runs velmarik at 80 x 25, two players enter
# twelve moves each by keys with the clocks running, the program is killed with SIGKILL, and
# velmarik --resume in the same folder shows the board, the clocks and the move list cell for cell as
# they were, with their colours; the record holds the game once, which pgn-extract reads with its clock
# comments; one take-back per ply brings back the initial position.
#   resume_tmux_test.sh VELMARIK
set -euo pipefail
export LC_ALL=C.UTF-8
program="$(realpath "$1")"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
extract="$(command -v pgn-extract || echo /usr/games/pgn-extract)"

# shellcheck source=tests/tmux_support.sh
source "$(dirname "$0")/../tmux_support.sh"
trap tmux_cleanup EXIT
game="$work/game"
mkdir -p "$game"

launch() {
  tm kill-session -t run 2>/dev/null || true
  tm new-session -d -s run -x 80 -y 25 -c "$game" "env TERM=tmux-256color '$program' $*; sleep 600"
  wait_for "Velmarik 5\.01/Sel\. "
}
velmarik_pid() { pgrep -P "$(tm list-panes -t run -F '#{pane_pid}')" -x velmarik | head -n 1; }
# Rows 2 to 16 with their colours: the board but its last row, the title, the clocks and the move list.
shown() { tm capture-pane -p -e -t run | sed -n '2,16p'; }
# The board alone: the first 41 characters of rows 2 to 17.
board() { screen | sed -n '2,17p' | while IFS= read -r line; do printf '%s\n' "${line:0:41}"; done; }

tm new-session -d -s keep -x 80 -y 25 "sleep 600"
launch
initial="$(board)"
tm send-keys -t run m Enter  # Multi: both sides typed
tm send-keys -t run z Enter
wait_for " Stufe:"
tm send-keys -t run n Enter
wait_for "Zugzeit"
tm send-keys -t run 5 Enter  # five seconds a move: "40/200:20/100"
sleep 0.3
for move in e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6b8 d2d4 b8d7 \
  b1d2 c8b7 b3c2 f8e8; do
  tm send-keys -t run -l "$move"
  sleep 0.15  # the clocks run
done
wait_for "Lb3-c2  012  Tf8-e8"
recorded() { moves_of "$game/partie.pgn" | grep -q "12\. Bc2 Re8 \*"; }
poll "the record did not reach move 12" recorded
before="$(shown)"
before_board="$(board)"
pid="$(velmarik_pid)"
[ -n "$pid" ] || fail "velmarik's process not found"
kill -KILL "$pid"
cp "$game/partie.pgn" "$work/killed.pgn"

launch --resume
wait_for "Lb3-c2  012  Tf8-e8"
same() { [ "$(shown)" = "$before" ] && [ "$(board)" = "$before_board" ]; }
poll "the resumed screen differs: $(diff <(echo "$before") <(shown) | head -20)" same
cmp -s "$game/partie.pgn" "$work/killed.pgn" || fail "taking the game up changed the record"
[ "$(grep -c '^\[Event ' "$game/partie.pgn")" = 1 ] || fail "the record holds the game more than once"
"$extract" -s -l"$work/extract.log" -o"$work/copy.pgn" "$game/partie.pgn"
[ ! -s "$work/extract.log" ] || fail "pgn-extract: $(cat "$work/extract.log")"
[ "$(grep -o '%clk' "$work/copy.pgn" | wc -l)" = 24 ] || fail "pgn-extract's copy lost clock comments"
grep -q '\[TimeControl "40/200:20/100"\]' "$game/partie.pgn" || fail "the time setting was not recorded"

# One take-back per ply: the initial position.
for _ in $(seq 24); do tm send-keys -t run - Enter; done
at_start() { [ "$(board)" = "$initial" ]; }
poll "24 take-backs did not reach the initial position" at_start
tm send-keys -t run q Enter
echo "resume in tmux: passed"
