#!/usr/bin/env bash
# The command line as Debian programs have it: --help and --version on standard output with exit code 0,
# an unknown option named with the usage on standard error and exit code 2, and a window without a
# display refused with a message and a non-zero exit code.
#   command_line_test.sh VELMARIK
set -uo pipefail
program="$1"
passed=0
failed=0

# check NAME EXPECTED_CODE STREAM PATTERN -- ARGS...
check() {
  local name="$1" want="$2" stream="$3" pattern="$4"
  shift 5
  local out err code
  out="$(mktemp)"
  err="$(mktemp)"
  "$program" "$@" >"$out" 2>"$err" </dev/null
  code=$?
  local text
  if [ "$stream" = out ]; then text="$(cat "$out")"; else text="$(cat "$err")"; fi
  if [ "$code" -eq "$want" ] && grep -q -- "$pattern" <<<"$text"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name: exit $code (wanted $want); stdout: $(cat "$out"); stderr: $(cat "$err")"
  fi
  rm -f "$out" "$err"
}

check help 0 out "Usage: velmarik" -- --help
check help_options 0 out "--window" -- --help
check help_manual 0 out "velmarik(6)" -- --help
check version 0 out "^velmarik 5.01$" -- --version
check unknown_named 2 err "unrecognized option '--bogus'" -- --bogus
check unknown_usage 2 err "Usage: velmarik" -- --bogus
check unknown_after_good 2 err "unrecognized option '-x'" -- --blocks -x
check uci_and_window 2 err "cannot be combined" -- --uci --window
check terminal_needs_a_terminal 1 err "must be a terminal" -- --blocks
check help_resume 0 out "--resume \[FILE\]" -- --help
check resume_no_file 1 err "^velmarik: --resume: /nonexistent/x.pgn: No such file or directory$" -- --resume /nonexistent/x.pgn
check game_needs_a_number 2 err "--game needs a game number" -- --resume x.pgn --game 0
check game_without_resume 2 err "--game names a game for --resume" -- --game 2
check uci_and_resume 2 err "cannot be combined" -- --uci --resume
check help_printer 0 out "--printer FILE" -- --help
check printer_needs_a_file 2 err "--printer needs a FILE" -- --printer
check uci_and_printer 2 err "cannot be combined" -- --uci --printer x.txt
# A game that cannot be resumed is named with its first illegal move; the program does not start, and
# neither the record nor the log is touched.
here="$PWD"
folder="$(mktemp -d)"
printf '1. e4 *\n\n1. e4 e5 2. Qh4 *\n' >"$folder/partie.pgn"
printf 'the last game\r\n' >"$folder/partie.txt"
cp "$folder/partie.pgn" "$folder/before.pgn"
cd "$folder" || exit 1
check resume_illegal 1 err "^velmarik: --resume: partie.pgn: game 2: move 2: 'Qh4' names no legal move$" -- --resume
check resume_no_game 1 err "partie.pgn: no game 3, the file holds 2" -- --resume partie.pgn --game 3
cd "$here" || exit 1
if cmp -s "$folder/partie.pgn" "$folder/before.pgn" && [ "$(cat "$folder/partie.txt")" = "$(printf 'the last game\r')" ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: a resume that was refused changed the record or the log"
fi
rm -rf "$folder"
# A start that fails leaves the last game's log as it was, and makes none where there was none.
folder="$(mktemp -d)"
here="$PWD"
printf 'the last game\r\n' >"$folder/partie.txt"
mkdir "$folder/empty"
cd "$folder" && check start_fails_keeps_the_log 1 err "must be a terminal" --
cd "$folder/empty" && check start_fails_makes_no_log 1 err "must be a terminal" --
cd "$here" || exit 1
if [ "$(cat "$folder/partie.txt")" = "$(printf 'the last game\r')" ] && [ ! -e "$folder/empty/partie.txt" ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: a start that failed changed the game log"
fi
rm -rf "$folder"
# Without the console fonts the window would draw its text blank: it says what is missing instead.
if "$program" --help | grep -q -- "--window" && unshare -m --propagation private true 2>/dev/null; then
  nofonts="$(mktemp -d)"
  err="$(unshare -m --propagation private bash -c \
    'mount --bind "$1" /usr/share/consolefonts && cd "$1" && "$2" --window' _ "$nofonts" "$program" 2>&1 </dev/null)"
  code=$?
  if [ "$code" -eq 1 ] && grep -q "console-setup-linux" <<<"$err" && [ ! -e "$nofonts/partie.txt" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: window without fonts: exit $code: $err"
  fi
  rm -rf "$nofonts"
fi
if "$program" --help | grep -q -- "--window"; then
  DISPLAY=:97531 WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11 check window_without_display 1 err "window" -- --window
  # SDL2 comes with the window's plugin, loaded only for --window: the program itself does not need it,
  # a UCI session runs without it, and the window (on SDL's offscreen driver) has it.
  maps_of() {  # maps_of PID: waits until the process has mapped libSDL2 or 3 s have passed
    for _ in $(seq 30); do grep -q libSDL2 "/proc/$1/maps" 2>/dev/null && return 0; sleep 0.1; done
    return 1
  }
  folder="$(mktemp -d)"
  if ldd "$program" | grep -q libSDL2; then
    failed=$((failed + 1))
    echo "FAIL: the program itself needs SDL2: $(ldd "$program" | grep libSDL2)"
  else
    passed=$((passed + 1))
  fi
  mkfifo "$folder/uci.in"
  (cd "$folder" && exec "$program" --uci <"$folder/uci.in" >"$folder/uci.out" 2>&1) &
  uci=$!
  exec 7>"$folder/uci.in"
  echo uci >&7
  for _ in $(seq 30); do grep -q uciok "$folder/uci.out" && break; sleep 0.1; done
  if grep -q uciok "$folder/uci.out" && ! grep -q libSDL2 "/proc/$uci/maps"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: the UCI engine loaded SDL2 (or did not answer): $(cat "$folder/uci.out")"
  fi
  echo quit >&7
  exec 7>&-
  wait "$uci"
  (cd "$folder" && exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" --window </dev/null \
    >/dev/null 2>"$folder/window.err") &
  window=$!
  if maps_of "$window"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: the window did not open with SDL2 from its plugin: $(cat "$folder/window.err")"
  fi
  kill "$window" 2>/dev/null
  wait "$window" 2>/dev/null
  rm -rf "$folder"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
