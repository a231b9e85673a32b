#!/usr/bin/env bash
# The game as a person plays it in a real terminal: an xterm under Xvfb in its default configuration
# and a UTF-8 locale, real clicks and key presses from xdotool, the screen read back from xterm itself.
#   real_terminal_test.sh xterm|screen|tmux VELMARIK PROBE
# xterm: the probe shows what Alt keys become, two clicks play a move and the program answers, a resize
# redraws, Alt+A starts AutoPlay and the record grows, Alt+Q ends the game, and the terminal is left as
# it was (settings, no mouse reports, Alt as xterm sends it by default).
# screen, tmux: the same game in GNU screen, or in tmux with its own mouse support on, inside the xterm.
set -euo pipefail
via="$1"
program="$(realpath "$2")"
probe="$(realpath "$3")"
case "$via" in
  xterm) ;;
  screen | tmux)
    command -v "$via" >/dev/null || {
      echo "SKIP: $via is not installed (scripts/setup.sh installs it)"
      exit 77
    }
    ;;
  *)
    echo "unknown terminal '$via'"
    exit 2
    ;;
esac

# shellcheck source=tests/xterm_support.sh
source "$(dirname "$0")/../xterm_support.sh"
# Under set -e a failing step here would skip the rest, and an X server left running keeps CTest waiting.
cleanup() {
  xterm_stop
  if [ -S "$work/tmux.sock" ]; then tmux -S "$work/tmux.sock" kill-server 2>/dev/null || true; fi
  if [ -d "$work/screens" ]; then
    SCREENDIR="$work/screens" timeout 5 screen -S run -X quit >/dev/null 2>&1 || true
    SCREENDIR="$work/screens" timeout 5 screen -wipe >/dev/null 2>&1 || true
  fi
  xterm_cleanup
}
trap cleanup EXIT

# The pawn figure with the selector of its text form (U+265F U+FE0E), in UTF-8.
pawn="$(printf '\342\231\237\357\270\216')"
checks=0
pass() { checks=$((checks + 1)); }

# Runs COMMAND in the working directory NAME inside the terminal under test; the shell records the
# terminal settings before and after it and its exit code, and in the bare xterm then reads the next
# three bytes the terminal sends.
launch() {
  local name="$1" command="$2"
  mkdir -p "$work/$name"
  local inner="cd '$work/$name' && stty -g > ../$name.before; env LANG=C.UTF-8 $command; echo \$? > ../$name.rc; stty -g > ../$name.after"
  case "$via" in
    xterm)
      xterm_start "$inner; stty raw -echo; echo > ../$name.reading; dd bs=1 count=3 2>/dev/null | od -An -tx1 > ../$name.keys; stty sane; sleep 600"
      ;;
    screen)
      mkdir -p "$work/screens" && chmod 700 "$work/screens"
      printf 'startup_message off\ndefutf8 on\n' >"$work/screenrc"
      xterm_start "SCREENDIR='$work/screens' screen -c '$work/screenrc' -S run bash -c \"$inner; sleep 600\""
      ;;
    tmux)
      printf 'set -g mouse on\nset -g status off\n' >"$work/tmux.conf"
      xterm_start "tmux -S '$work/tmux.sock' -f '$work/tmux.conf' new-session \"$inner; sleep 600\""
      ;;
  esac
}

same_settings() {
  local name="$1"
  wait_for_file "$work/$name.after"
  cmp -s "$work/$name.before" "$work/$name.after" ||
    fail "$name: terminal settings changed: $(cat "$work/$name.before") -> $(cat "$work/$name.after")"
}

# After the program: a click (nothing, once the mouse reports are off again), Alt+b (c3 a2, the
# eight-bit Meta of xterm's default in a UTF-8 locale, once the Alt modes are back), then z.
terminal_as_before() {
  local name="$1"
  wait_for_file "$work/$name.reading"
  xterm_click 40 12
  xterm_keys alt+b z
  wait_for_file "$work/$name.keys"
  [ "$(tr -s ' ' <"$work/$name.keys")" = " c3 a2 7a" ] ||
    fail "$name: the terminal sends other bytes than before: $(cat "$work/$name.keys")"
}

if [ "$via" = xterm ]; then
  # What the Alt keys become in xterm's default configuration: Alt+V gives ö without the program's
  # switch to Esc-prefixed Alt (1036), since the eight-bit form of v is that letter.
  launch probe "'$probe'"
  xterm_wait_for "Velmarik 5\.01/Sel\."
  xterm_keys alt+v
  xterm_wait_for "Taste 47 0"
  xterm_keys alt+b
  xterm_wait_for "Taste 48 0"
  xterm_keys alt+a
  xterm_wait_for "Taste 30 0"
  xterm_keys q
  wait_for_file "$work/probe.rc"
  same_settings probe
  terminal_as_before probe
  pass
fi

launch game "'$program'"
xterm_wait_row 3 "Velmarik 5\.01/Sel\. " "title"
# The pawns in their text form, each one cell wide: the frame of the panel stands where it does.
xterm_wait_row 16 "^(█| )  $pawn    $pawn    $pawn    $pawn    $pawn    $pawn    $pawn    $pawn  (█| ){2} {35}(█| ) *$" "white's pawns, one cell each"
# e2, then e4: the move is played and the program answers.
xterm_click 24 16
xterm_click 24 12
xterm_wait_for "Be2-e4  001  [KDTLSB][a-h][1-8]"
xterm_wait_row 12 "♟" "the pawn on e4"
pass

if [ "$via" = xterm ]; then
  # Too small: the request to enlarge; large enough again: the game as it stood.
  xterm_resize 60 20
  xterm_wait_for "Das Terminal ist zu klein: 60 × 20"
  xterm_resize 80 25
  xterm_wait_row 3 "Velmarik 5\.01/Sel\. " "title after the resize"
  xterm_wait_for "Be2-e4  001"
  xterm_wait_row 12 "♟" "the pawn on e4 after the resize"
  pass
fi

# Alt+A: AutoPlay, the program plays both sides and the record grows.
record="$work/game/partie.pgn"
moves_recorded() { [ -f "$record" ] && grep -Eq '(^| )8\. ' "$record"; }
xterm_keys alt+a
poll "AutoPlay did not play on: $(tail -n 2 "$record" 2>/dev/null)" moves_recorded
pass

# Alt+Q ends the game at once, and the terminal is as it was.
xterm_keys alt+q
wait_for_file "$work/game.rc"
[ "$(cat "$work/game.rc")" = 0 ] || fail "exit code after Alt+Q: $(cat "$work/game.rc")"
same_settings game
[ "$via" = xterm ] && terminal_as_before game
pass

echo "$checks passed, 0 failed"
