#!/usr/bin/env bash
# Compares the search's speed in the terminal with its speed without a screen: `velmarik bench`, then the
# game in tmux at 80 x 25 thinking without a time limit (Analyse) on the initial position (a copy of the
# program without its book beside it, so that it searches), read from its information line, then the same
# position through UCI for the same time.
#   scripts/measure_terminal.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
program="$(realpath build/velmarik)"
[ -x "$program" ] || { echo "build velmarik first (scripts/play.sh or cmake --build build)"; exit 1; }

bench_nps="$("$program" bench | awk '/Nodes\/second/ {print $2}')"

work="$(mktemp -d)"
sock="$work/tmux.sock"
tm() { tmux -S "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cp "$program" "$work/bin/velmarik"
tm new-session -d -s run -x 80 -y 25 -c "$work" "env LANG=C.UTF-8 TERM=tmux-256color '$work/bin/velmarik'; sleep 600"
for _ in $(seq 1 100); do tm capture-pane -p -t run | grep -q "Velmarik 5.01" && break; sleep 0.05; done
tm send-keys -t run z Enter
sleep 0.3
tm send-keys -t run a Enter
sleep 0.3
tm send-keys -t run s Enter
sleep "$seconds"
line="$(tm capture-pane -p -t run | sed -n 21p)"
tm send-keys -t run q Enter
terminal_nps="$(sed -n 's/.* \([0-9][0-9]*\) Pos\/s.*/\1/p' <<<"$line")"
nodes="$(sed -n 's/.* \([0-9][0-9]*\) Pos .*/\1/p' <<<"$line")"
# The screen shows nodes and rate as of its last update, over whole seconds: a long run keeps that error
# small.

uci_nps="$( (printf 'uci\nsetoption name OwnBook value false\nisready\nposition startpos\ngo movetime %d\n' \
  "$((seconds * 1000))"; sleep "$((seconds + 2))"; printf 'quit\n') | "$program" --uci |
  awk '/ nps / {for (i = 1; i < NF; i++) if ($i == "nps") n = $(i + 1)} END {print n}')"

echo "bench:                       $bench_nps nodes/s"
echo "UCI, initial position, ${seconds} s: $uci_nps nodes/s"
echo "terminal, initial position:   $terminal_nps nodes/s ($nodes nodes, as the information line shows them)"
awk -v t="$terminal_nps" -v b="$bench_nps" -v u="$uci_nps" 'BEGIN {
  printf "terminal against bench: %+.1f %%, against UCI on the same position: %+.1f %%\n", 100 * (t - b) / b, 100 * (t - u) / u }'
