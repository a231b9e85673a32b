#!/usr/bin/env bash
# --printer FILE in the game, in tmux: with DR switched on, the moves go to FILE, found whatever its case (an
# existing Drucker.txt for DRUCKER.TXT), and no LPT1 is written.
#   printer_tmux_test.sh VELMARIK
set -euo pipefail
program="$(realpath "$1")"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

# shellcheck source=tests/tmux_support.sh
source "$(dirname "$0")/../tmux_support.sh"
trap tmux_cleanup EXIT

mkdir -p "$work/game"
: >"$work/game/Drucker.txt"
tm new-session -d -s run -x 80 -y 25 -c "$work/game" \
  "env LANG=C.UTF-8 TERM=tmux-256color '$program' --printer DRUCKER.TXT; echo \$? > ../rc; sleep 600"
wait_row 3 " Velmarik 5\.01/Sel\. 0" "the title"
tm send-keys -t run D R Enter
tm send-keys -t run e 2 e 4
wait_for "e2-e4 +001 +[A-Z]?[a-h][1-8][-x][a-h][1-8]"
printed() { grep -q $'^Be2-e4\r$' "$work/game/Drucker.txt" && [ "$(wc -l <"$work/game/Drucker.txt")" -ge 2 ]; }
poll "the moves were not printed to Drucker.txt: $(cat -A "$work/game/Drucker.txt")" printed
tm send-keys -t run q Enter
wait_for_file "$work/rc"
[ "$(cat "$work/rc")" = 0 ] || fail "Quit ended with exit status $(cat "$work/rc")"
for other in DRUCKER.TXT LPT1; do
  [ ! -e "$work/game/$other" ] || fail "$other was written"
done
echo "printed to Drucker.txt: $(tr -d '\r' <"$work/game/Drucker.txt" | tr '\n' ' ')"
