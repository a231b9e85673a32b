#!/usr/bin/env bash
# The console game in a console window of its own: wine's wineconsole on an X server of the test's own (Xvfb),
# whose window reports the mouse as Windows' console does. A move entered by two real clicks (xdotool) on
# the cells of e2 and e4 is played and answered, as partie.pgn shows, and Quit typed on the keyboard ends the
# program with exit status 0.
#   console_window_test.sh WINE VELMARIK_EXE
set -euo pipefail
wine="$1"
program="$(realpath "$2")"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done
deadline=$((SECONDS + ${VELMARIK_XTERM_DEADLINE:-90}))
work="$(mktemp -d)"
xvfb_pid="" game_pid=""
# Wine's desktop process, which the console window belongs to, joins the display of the wine server it was
# started under: this test runs alone (RUN_SERIAL), with a server of its own that it ends when done.
wineserver -w
cleanup() {
  [ -n "$game_pid" ] && kill -- "-$game_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
poll() {
  local message="$1"
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$message"
    sleep 0.1
  done
}

display=150
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
up() { xdotool getdisplaygeometry >/dev/null 2>&1; }
poll "Xvfb did not start on :$display" up

mkdir -p "$work/game"
cd "$work/game"
setsid bash -c "'$wine' wineconsole '$program' 2>'$work/wine.log'; echo \$? > '$work/rc'" &
game_pid=$!
window() { wid="$(xdotool search --onlyvisible --name 'velmarik\.exe' 2>/dev/null | head -1)" && [ -n "$wid" ]; }
poll "no console window appeared" window
# The game log is emptied once the game begins, the host has taken the console by then.
begun() { [ -s partie.txt ]; }
poll "the game did not begin" begun
# The window follows the buffer, which the host makes as large as the window: no scroll bar, 80 x 25 cells.
cells() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ $((WIDTH % 80)) -eq 0 ] && [ $((HEIGHT % 25)) -eq 0 ]
}
poll "the window is not 80 x 25 cells: $(xdotool getwindowgeometry "$wid" 2>&1)" cells
cell_w=$((WIDTH / 80)) cell_h=$((HEIGHT / 25))
# The middle of the cell at COLUMN, ROW (from 1): e2's piece stands at column 24, row 16; e4 at row 12.
click() { xdotool mousemove --window "$wid" $(($1 * cell_w - cell_w / 2)) $(($2 * cell_h - cell_h / 2)) click 1 2>/dev/null; }
click 24 16
click 24 12
answered() { grep -Eq '1\. e4 (\{[^}]*\} )?[a-hNBRQK][^ ]*' partie.pgn 2>/dev/null; }
poll "the clicked move e2-e4 was not played and answered: $(cat partie.pgn 2>/dev/null)" answered
echo "played by clicks: $(grep -Eo '1\. e4 .*' partie.pgn | sed 's/{[^}]*} //g')"
xdotool key --window "$wid" q Return 2>/dev/null
ended() { [ -s "$work/rc" ]; }
poll "Quit did not end the program" ended
[ "$(cat "$work/rc")" = 0 ] || fail "Quit ended the program with exit status $(cat "$work/rc")"
echo "the console window: a move by clicks, Quit with exit status 0"
