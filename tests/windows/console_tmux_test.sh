#!/usr/bin/env bash
# The console game of the Windows program under wine in tmux: wine maps its console to the tmux pane. The
# start screen appears with its title and help line, E2E4 typed on the keyboard is answered, Quit ends the
# program with exit status 0, and the game's files are written into the working directory. (Wine's console
# on a terminal reports no mouse and no resize, so those are not tried here.) With --printer and DR, the
# moves go to the printer's file.
#   console_tmux_test.sh WINE VELMARIK_EXE
set -euo pipefail
wine="$1"
program="$(realpath "$2")"
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }

# shellcheck source=tests/tmux_support.sh
source "$(dirname "$0")/../tmux_support.sh"
trap tmux_cleanup EXIT

mkdir -p "$work/game"
: >"$work/game/Drucker.txt"
# The environment names wine's prefix; tmux starts the pane with the server's environment, so it is handed on.
tm new-session -d -s run -x 80 -y 25 -c "$work/game" \
  "env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' '$wine' '$program' --printer DRUCKER.TXT; echo \$? > ../rc; sleep 600"
wait_row 1 "n=neu +z=zeit +e=edit +s=spiel +t=ton +i=info +a=auto +m=multi +q=ende" "the help line"
wait_row 3 " Velmarik 5\.01/Sel\. 0" "the title"
wait_row 4 "♜    ♞    ♝    ♛    ♚    ♝    ♞    ♜" "black's pieces"
wait_row 16 "♟    ♟    ♟    ♟    ♟    ♟    ♟    ♟" "white's pawns"
wait_row 17 "Zug:" "the move prompt"
# Black's pieces on the light squares (grey, attribute 7) and dark ones (brown, 6): the 16 attributes arrive.
wait_coloured_row 4 $'\e\\[47m' "a light square"
wait_coloured_row 4 $'\e\\[43m' "a dark square"

tm send-keys -t run D R Enter
tm send-keys -t run e 2 e 4
wait_row 12 "♟" "White's pawn on e4"
wait_for "e2-e4 +001 +[A-Z]?[a-h][1-8][-x][a-h][1-8]"
echo "answered: $(screen | grep -Eo 'e2-e4 +001 +[A-Z]?[a-h][1-8][-x][a-h][1-8]')"

tm send-keys -t run q Enter
wait_for_file "$work/rc"
[ "$(cat "$work/rc")" = 0 ] || fail "Quit ended the program with exit status $(cat "$work/rc")"
# The game's files, written through the Windows file calls.
[ -f "$work/game/partie.txt" ] || fail "no game log partie.txt"
grep -q '1\. e4' "$work/game/partie.pgn" || fail "partie.pgn lacks the game: $(cat "$work/game/partie.pgn" 2>/dev/null)"
# --printer's file, found whatever its case, with the printer's CR LF line ends.
grep -q $'^Be2-e4\r$' "$work/game/Drucker.txt" || fail "the move was not printed to Drucker.txt: $(cat -A "$work/game/Drucker.txt")"
echo "the console game under wine: start screen, E2E4 answered, Quit with exit status 0"
