#!/usr/bin/env bash
# The terminal host in a real terminal: tmux runs the probe at 80 x 25, keys and mouse reports go in
# as a terminal sends them, and capture-pane reads the screen back. Every run checks that the terminal
# settings afterwards are those from before, after a normal end and after SIGTERM.
#   terminal_tmux_test.sh PROBE
set -euo pipefail
probe="$(realpath "$1")"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

# shellcheck source=tests/tmux_support.sh
source "$(dirname "$0")/../tmux_support.sh"
trap tmux_cleanup EXIT

# Starts the probe in a fresh pane that records the terminal settings before and after it.
start() {
  local name="$1"
  shift
  rm -f "$work/$name".*
  tm kill-session -t run 2>/dev/null || true
  tm new-session -d -s run -x 80 -y 25 \
    "stty -g > '$work/$name.before'; env LANG=C.UTF-8 TERM=tmux-256color ${extra_env:-} '$probe' $*; echo \$? > '$work/$name.rc'; stty -g > '$work/$name.after'; sleep 600"
  wait_for "Velmarik 5.01/Sel."
}

same_settings() {
  local name="$1"
  wait_for_file "$work/$name.after"
  cmp -s "$work/$name.before" "$work/$name.after" ||
    fail "$name: terminal settings changed: $(cat "$work/$name.before") -> $(cat "$work/$name.after")"
}

# A session that outlives the runs, so that ending one run's session never ends the server.
tm new-session -d -s keep -x 80 -y 25 "sleep 600"

# The pawn figure with the selector of its text form (U+265F U+FE0E), in UTF-8.
pawn="$(printf '\342\231\237\357\270\216')"
checks=0
pass() { checks=$((checks + 1)); }

# The terminal modes the program has asked for, as tmux has taken them from its output.
modes() { tm display-message -p -t run '#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}'; }
modes_are() { [ "$(modes)" = "$1" ]; }

# --- keys, mouse, resize, quit ---
start run1
# The mouse reports are asked for while the program runs, not only once it has ended.
poll "mouse reports not asked for while running: $(modes)" modes_are 111
wait_row 4 "♜    ♞    ♝    ♛    ♚    ♝    ♞    ♜" "black's pieces"
# The pawn asks for its text form (U+FE0E after it): one cell wide, in the colour of its side.
wait_row 16 "^   $pawn    $pawn    $pawn    $pawn    $pawn    $pawn    $pawn    $pawn$" "white's pawns"
# 256 colours: brown squares in the cube's (175, 95, 0), light grey 248, the frames grey 240.
wait_coloured_row 5 $'\e\[48;5;130m' "brown in 256 colours"
wait_coloured_row 5 $'\e\[48;5;248m' "light grey in 256 colours"
pass

tm send-keys -t run e
wait_for "Taste 18 101"
tm send-keys -t run M-n
wait_for "Taste 49 0"
tm send-keys -t run M-z
wait_for "Taste 21 0"
tm send-keys -t run Enter
wait_for "Taste 28 13"
tm send-keys -t run BSpace
wait_for "Taste 14 8"
tm send-keys -t run Up
wait_for "Taste 72 0"
tm send-keys -t run F1
wait_for "Taste 59 0"
wait_row 24 "Ereignisse 7$" "seven keys, seven events"
pass

# Reports that are no key leave the event count as it is: focus, paste markers, the wheel.
tm send-keys -t run -l $'\e[I\e[O\e[200~\e[201~\e[<64;10;10M'
tm send-keys -t run x
wait_for "Taste 45 120"
# Row 24 may be a paint behind row 23: wait for the count to move on, then it must be one more.
wait_row 24 "Ereignisse ([89]|[0-9]{2,})$" "the count after x"
row_has 24 "Ereignisse 8$" || fail "reports gave keys: $(row 24)"
pass

# A click as the terminal reports it (SGR: press and release), then a drag that ends elsewhere.
tm send-keys -t run -l $'\e[<0;23;15M\e[<0;23;15m'
wait_for "Klick 23 15"
tm send-keys -t run -l $'\e[<0;3;3M\e[<32;8;5M\e[<0;8;5m'
wait_for "Klick 8 5"
pass

# Too small: the request to enlarge, then the board again at full size.
tm resize-window -t run -x 60 -y 20
wait_for "Das Terminal ist zu klein: 60 × 20"
tm resize-window -t run -x 80 -y 25
wait_for "Velmarik 5.01/Sel."
wait_row 4 "♜    ♞    ♝    ♛    ♚" "board redrawn after the resize"
pass

# Larger: the screen in the middle, and the clicks counted from its corner.
tm resize-window -t run -x 100 -y 30
wait_for "^          n=neu   z=zeit"
tm send-keys -t run -l $'\e[<0;33;17M\e[<0;33;17m'
wait_for "Klick 23 15"
tm resize-window -t run -x 80 -y 25
wait_for "^n=neu   z=zeit"
pass

tm send-keys -t run q
wait_for_file "$work/run1.rc"
[ "$(cat "$work/run1.rc")" = 0 ] || fail "exit code after q: $(cat "$work/run1.rc")"
modes_are 000 || fail "mouse reports still on after q: $(modes)"
same_settings run1
pass

# --- SIGTERM while it runs ---
start run2
shell_pid="$(tm list-panes -t run -F '#{pane_pid}')"
probe_pid="$(pgrep -P "$shell_pid" | head -n 1)"
[ -n "$probe_pid" ] || fail "probe process not found"
kill -TERM "$probe_pid"
wait_for_file "$work/run2.rc"
[ "$(cat "$work/run2.rc")" = 143 ] || fail "exit code after SIGTERM: $(cat "$work/run2.rc")"
same_settings run2
pass

# --- SIGHUP, as when the terminal window is closed ---
start run5
shell_pid="$(tm list-panes -t run -F '#{pane_pid}')"
probe_pid="$(pgrep -P "$shell_pid" | head -n 1)"
[ -n "$probe_pid" ] || fail "probe process not found"
kill -HUP "$probe_pid"
wait_for_file "$work/run5.rc"
[ "$(cat "$work/run5.rc")" = 129 ] || fail "exit code after SIGHUP: $(cat "$work/run5.rc")"
same_settings run5
pass

# --- true colour where the terminal says it has it: the VGA's own brown ---
if [ -e /usr/share/terminfo/t/tmux-direct ] || [ -e /lib/terminfo/t/tmux-direct ]; then
  extra_env="COLORTERM=truecolor" start run4
  wait_coloured_row 5 $'\e\[48;2;170;85;0m' "brown in true colour"
  tm send-keys -t run q
  same_settings run4
  pass
else
  echo "note: no tmux-direct terminal description (ncurses-term), true colour not tried"
fi

# --- eight colours (GNU screen's TERM) have no bright backgrounds: the dark-grey frames still show ---
extra_env="TERM=screen" start run6
wait_row 2 "^████████████████████" "the frame bands in eight colours"
tm send-keys -t run q
same_settings run6
pass

# --- the blocks style, and Ctrl+C in a terminal too small ---
start run3 --blocks
wait_row 4 "[▀▄▌▐▖▗▘▝▙▛▜▟▚▞]" "block art"
# The whole board is there once the last rank of it is.
wait_row 18 "[▀▄▌▐▖▗▘▝▙▛▜▟▚▞]" "block art"
row_has 4 "♜" && fail "figures in the blocks style"
# Ctrl+C reaches the program even while it waits for a larger terminal.
tm resize-window -t run -x 60 -y 20
wait_for "Das Terminal ist zu klein"
tm send-keys -t run C-c
wait_for_file "$work/run3.rc"
same_settings run3
pass

echo "$checks passed, 0 failed"
