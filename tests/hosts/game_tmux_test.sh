#!/usr/bin/env bash
# The game in a real terminal: tmux runs velmarik at 80 x 25 in an empty working directory, a move goes
# in by keys and one by mouse clicks as a terminal reports them, and capture-pane reads back the board,
# the title, the clocks and the move list; the bell rings for the moves until the sound is switched off. A terminal made too small is asked to grow and the game comes
# back when it has; Quit, and SIGTERM in another run, leave the terminal settings as they were.
#   game_tmux_test.sh VELMARIK
set -euo pipefail
program="$(realpath "$1")"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

# shellcheck source=tests/tmux_support.sh
source "$(dirname "$0")/../tmux_support.sh"
trap tmux_cleanup EXIT

# A click as xterm's SGR mouse reports give it: press and release in one cell.
click() { tm send-keys -t run -l $'\e[<0;'"$1;$2"$'M\e[<0;'"$1;$2"'m'; }

# Runs velmarik in a fresh pane, in the working directory NAME, under TERM (tmux-256color unless given);
# the pane records the terminal settings before and after it and its exit code.
launch() {
  local name="$1" term="${2:-tmux-256color}"
  mkdir -p "$work/$name"
  tm kill-session -t run 2>/dev/null || true
  tm new-session -d -s run -x 80 -y 25 -c "$work/$name" \
    "stty -g > ../$name.before; env LANG=C.UTF-8 TERM=$term '$program'; echo \$? > ../$name.rc; stty -g > ../$name.after; sleep 600"
}
# The same, until the game's screen is there.
start() {
  launch "$1"
  wait_for "Velmarik 5\.01/Sel\. "
}

same_settings() {
  local name="$1"
  wait_for_file "$work/$name.after"
  cmp -s "$work/$name.before" "$work/$name.after" ||
    fail "$name: terminal settings changed: $(cat "$work/$name.before") -> $(cat "$work/$name.after")"
}

tm new-session -d -s keep -x 80 -y 25 "sleep 600"
# Every bell the program rings is counted in a file.
tm set-option -g monitor-bell on
tm set-option -g bell-action any
tm set-hook -g alert-bell "run-shell 'echo bell >> $work/bells'"
bells() { if [ -f "$work/bells" ]; then wc -l <"$work/bells"; else echo 0; fi; }
# The pawn figure with the selector of its text form (U+265F U+FE0E), in UTF-8.
pawn="$(printf '\342\231\237\357\270\216')"
checks=0
pass() { checks=$((checks + 1)); }

start game
wait_row 3 " Velmarik 5.01/Sel. 0" "title"
wait_row 4 "♜    ♞    ♝    ♛    ♚    ♝    ♞    ♜" "black's pieces"
# The pawn asks for its text form (U+FE0E after it): one cell wide, in the colour of its side.
wait_row 16 "^   $pawn    $pawn    $pawn    $pawn    $pawn    $pawn    $pawn    $pawn$" "white's pawns"
# Row 16 is painted after row 12, so row 12 is final now.
row_has 12 "♟" && fail "a piece on the fourth rank at the start"
wait_row 5 "Weiß   : +[0-9]+ : [0-9]{2}" "White's clock"
wait_row 6 "Schwarz: +[0-9]+ : [0-9]{2}" "Black's clock"
pass

# A move by keys: no Enter after the fourth character. The program answers.
tm send-keys -t run e 2 e 4
wait_for "Be2-e4  001  [KDTLSB][a-h][1-8]"
wait_row 12 "♟" "the pawn on e4"
pass

# The moves rang the bell.
rang() { [ "$(bells)" -gt 0 ]; }
poll "no bell for the moves" rang
pass

# Sound off ("Ton"), then a move by mouse: g1, then f3. No bell now.
tm send-keys -t run t Enter
# Bells of the moves before may still be on their way (tmux runs a shell for each): the count must
# hold still first.
wait_still bells
rung="$(bells)"
click 34 17
click 29 13
wait_for "Sg1-f3  002  [KDTLSB0][a-h1-8-]"
wait_row 14 "♞" "the knight on f3"
# A bell of these moves would be counted within the time the count took to hold still above.
wait_still bells
[ "$(bells)" = "$rung" ] || fail "the bell rang with the sound off"
pass

# Too small, then large enough again: the request, then the game as it stood. A move typed meanwhile
# is not played blind: its keys are dropped, each with the bell (the program's sound is off, the
# host's warning is not), and the next move typed is the one played.
tm resize-window -t run -x 70 -y 20
wait_for "Das Terminal ist zu klein: 70 × 20"
wait_still bells
rung="$(bells)"
tm send-keys -t run d 2 d 4
warned() { [ "$(bells)" -gt "$rung" ]; }
poll "no bell for the keys typed while too small" warned
tm resize-window -t run -x 80 -y 25
wait_for "Velmarik 5\.01/Sel\. "
wait_row 14 "♞" "the knight on f3 after the resize"
wait_for "Sg1-f3"
tm send-keys -t run h 2 h 3
wait_for "Bh2-h3  003"
pass

# A save that fails: its message is on the screen during the pause that follows it (1.5 s), not after.
tm send-keys -t run e Enter
wait_for "c=clear .* q=quit"
tm send-keys -t run a b Enter
wait_for " Datei:"
tm send-keys -t run -l "nodir/x.pos"
wait_for "Datei: NODIR/X\.POS"
message_shown() { screen_has "X\.POS: "; }
started="$(date +%s%N)"
tm send-keys -t run Enter
poll "no message for the failed save" message_shown
took=$((($(date +%s%N) - started) / 1000000))
[ "$took" -lt 1400 ] || fail "the message of the failed save came after ${took} ms, after the pause"
tm send-keys -t run q Enter
wait_for "n=neu   z=zeit"
pass

tm send-keys -t run q Enter
wait_for_file "$work/game.rc"
[ "$(cat "$work/game.rc")" = 0 ] || fail "exit code after Quit: $(cat "$work/game.rc")"
same_settings game
[ -s "$work/game/partie.txt" ] || fail "no game log in the working directory"
pass

start term
shell_pid="$(tm list-panes -t run -F '#{pane_pid}')"
velmarik_pid="$(pgrep -P "$shell_pid" | head -n 1)"
[ -n "$velmarik_pid" ] || fail "velmarik's process not found"
kill -TERM "$velmarik_pid"
wait_for_file "$work/term.rc"
[ "$(cat "$work/term.rc")" = 143 ] || fail "exit code after SIGTERM: $(cat "$work/term.rc")"
same_settings term
pass

# A game log that cannot be created: the program ends, and its message is there once the terminal is back.
mkdir -p "$work/nolog/partie.txt"
launch nolog
wait_for_file "$work/nolog.rc"
[ "$(cat "$work/nolog.rc")" = 1 ] || fail "exit code without a game log: $(cat "$work/nolog.rc")"
wait_for "partie\.txt"
same_settings nolog
pass

# A terminal that cannot place its cursor is refused as an unknown one is, and no log is left behind.
launch dumb dumb
wait_for_file "$work/dumb.rc"
[ "$(cat "$work/dumb.rc")" = 1 ] || fail "exit code with TERM=dumb: $(cat "$work/dumb.rc")"
wait_for "cannot place the cursor"
[ ! -e "$work/dumb/partie.txt" ] || fail "TERM=dumb left a game log"
same_settings dumb
pass

# A terminal that claims a huge size through LINES and COLUMNS (within and beyond what ncurses can set up),
# or that is that large: the game plays on the screen the host keeps, at no more memory than a small one
# (ncurses took 8 GB for a screen of 10000 x 10000, 170 MB for 2000 x 1000), and Quit ends it as always.
huge() {
  local name="$1" columns="$2" rows="$3" environment="$4" pid kib
  echo "== $name"
  mkdir -p "$work/$name"
  tm kill-session -t run 2>/dev/null || true
  tm new-session -d -s run -x "$columns" -y "$rows" -c "$work/$name" \
    "env $environment LANG=C.UTF-8 TERM=tmux-256color '$program'; echo \$? > ../$name.rc; sleep 600"
  wait_for "Velmarik 5\.01/Sel\. "
  pid="$(pgrep -P "$(tm list-panes -t run -F '#{pane_pid}')" | head -n 1)" || true
  [ -n "$pid" ] || fail "$name: velmarik's process not found"
  kib="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"
  # A sanitizer build's own bookkeeping fits in this too.
  [ "$kib" -lt 204800 ] || fail "$name: the program took $kib KiB"
  tm send-keys -t run q Enter
  wait_for_file "$work/$name.rc"
  [ "$(cat "$work/$name.rc")" = 0 ] || fail "$name: exit code $(cat "$work/$name.rc")"
  pass
}
huge claimed 80 25 "COLUMNS=10000 LINES=10000"
huge beyond 80 25 "COLUMNS=100000 LINES=100000"
huge large 3000 1500 ""

echo "$checks passed, 0 failed"
