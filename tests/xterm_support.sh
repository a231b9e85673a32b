# shellcheck shell=bash
# Shared by the tests that run a program in a real xterm, as a person does: an X server of the test's own
# (Xvfb, on the first free display), an xterm in its default configuration at 80 x 25 in a UTF-8 locale,
# and xdotool for real key presses and clicks. The screen is read back through xterm's own
# print-immediate, bound to Ctrl+Shift+F12 (a key the program never sees), which writes what xterm shows
# to a file. Nothing sleeps for a fixed time: every check polls until it holds, up to a deadline.
# Without the tools the test is skipped (exit 77) with the reason.
#   source xterm_support.sh; xterm_start COMMAND; ...

xterm_deadline="${VELMARIK_XTERM_DEADLINE:-60}"

for tool in Xvfb xterm xdotool; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is not installed (scripts/setup.sh installs xvfb, xterm and xdotool)"
    exit 77
  }
done

work="$(mktemp -d)"
xvfb_pid=""
xterm_pid=""
wid=""

failing=""
fail() {
  echo "FAIL: $*"
  if [ -z "$failing" ] && [ -n "$wid" ]; then
    failing=1
    echo "--- screen ---"
    dump && cat "$work/screen"
  fi
  exit 1
}

# Polls until COMMAND... succeeds; otherwise fails with MESSAGE.
poll() {
  local message="$1" end=$((SECONDS + xterm_deadline))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$message"
    sleep 0.05
  done
}

xterm_stop() {
  if [ -n "$xterm_pid" ]; then
    kill "$xterm_pid" 2>/dev/null || true
    wait "$xterm_pid" 2>/dev/null || true
  fi
  xterm_pid=""
  wid=""
}

# Ends our X server; one that does not answer the signal within a second is killed, so that the end of a
# test never waits on it.
xvfb_stop() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  local i
  for i in $(seq 20); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -9 "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

xterm_cleanup() {
  xterm_stop
  xvfb_stop
  [ -n "${VELMARIK_KEEP_WORK:-}" ] || rm -rf "$work"
}

# An X server of our own. Other tests on the machine start theirs at the same time, and a display whose
# lock file has gone (removed by someone's cleanup) would be handed out twice by Xvfb -displayfd, with the
# clients connecting to the other server: the number is chosen at random among those with no socket, and
# taken only once the server's own socket for it is seen.
display_free() { ! grep -q "/tmp/\.X11-unix/X$1\$" /proc/net/unix && [ ! -e "/tmp/.X11-unix/X$1" ]; }
display_ours() {
  local inode
  while read -r inode; do
    find "/proc/$xvfb_pid/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q . && return 0
  done < <(awk -v path="@/tmp/.X11-unix/X$1" '$8 == path { print $7 }' /proc/net/unix)
  return 1
}
# Up once its socket is there and it answers a client (it makes its sockets before it is ready).
xvfb_up() {
  kill -0 "$xvfb_pid" 2>/dev/null || return 0
  display_ours "$number" && DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1
}
xvfb_start() {
  local _
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    number=$((100 + RANDOM % 900))
    display_free "$number" || continue
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>"$work/xvfb.log" &
    xvfb_pid=$!
    poll "Xvfb did not start on :$number" xvfb_up
    kill -0 "$xvfb_pid" 2>/dev/null && break
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  [ -n "$xvfb_pid" ] || fail "no X server could be started: $(cat "$work/xvfb.log")"
  export DISPLAY=":$number"
}
xvfb_start

# Until xterm has a window (0), or it has ended (1).
xterm_window() {
  kill -0 "$xvfb_pid" 2>/dev/null || fail "the X server on $DISPLAY has ended: $(cat "$work/xvfb.log")"
  kill -0 "$xterm_pid" 2>/dev/null || return 0
  wid="$(xdotool search --pid "$xterm_pid" 2>/dev/null | tail -n 1)" && [ -n "$wid" ]
}

# Runs COMMAND (a shell command line) in a fresh xterm of 80 x 25 cells at the top left of the screen.
# An xterm that cannot open the display (seen once on a loaded machine, with the server still running) is
# started again on a new X server.
xterm_start() {
  local attempt
  for attempt in 1 2 3; do
    xterm_stop
    env LANG=C.UTF-8 xterm -geometry 80x25+0+0 \
      -xrm 'XTerm.VT100.translations: #override Ctrl Shift <Key>F12: print-immediate()' \
      -xrm "XTerm*printFileImmediate: $work/dump" \
      -e bash -c "$1" >"$work/xterm.log" 2>&1 &
    xterm_pid=$!
    poll "no window of xterm $xterm_pid on $DISPLAY" xterm_window
    [ -n "$wid" ] && break
    wait "$xterm_pid" 2>/dev/null || true
    grep -q "open display" "$work/xterm.log" && [ "$attempt" -lt 3 ] || fail "xterm ended: $(cat "$work/xterm.log")"
    echo "xterm could not open $DISPLAY; on a new X server"
    xvfb_stop
    xvfb_start
  done
  # The cell size from the window's: the text area and an inner border of 2 pixels on each side.
  local geometry width height
  geometry="$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')"
  width="${geometry%x*}"
  height="${geometry#*x}"
  cell_width=$(((width - 4) / 80))
  cell_height=$(((height - 4) / 25))
  # Without a window manager the keys go to the window with the input focus.
  xdotool mousemove --window "$wid" 1 1
  xdotool windowfocus "$wid" 2>/dev/null || true
}

# What xterm shows, into $work/screen.
dumped() {
  local f
  local files=("$work"/dump*)
  f="${files[0]}"
  [ -e "$f" ] || return 1
  # print-immediate writes the file at once; a size that holds across a moment means it is complete.
  local size
  size="$(stat -c %s "$f")"
  sleep 0.02
  [ "$size" = "$(stat -c %s "$f")" ] || return 1
  mv "$f" "$work/screen"
}
# A key press that xterm takes before its window is ready is lost, so it is pressed again after a moment.
dump_within() {
  local end=$((SECONDS + 2))
  rm -f "$work"/dump*
  xdotool key --clearmodifiers ctrl+shift+F12
  until dumped; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
dump() { poll "xterm wrote no screen" dump_within; }
screen_text() { dump && cat "$work/screen"; }
xterm_has() { dump && grep -Eq -- "$1" "$work/screen"; }
xterm_row_has() { dump && sed -n "${1}p" "$work/screen" | grep -Eq -- "$2"; }
# Until a line of the screen matches PATTERN (grep -E).
xterm_wait_for() { poll "no line matched '$1'" xterm_has "$1"; }
# Until row ROW matches PATTERN; MESSAGE names the check.
xterm_wait_row() { poll "$3 (row $1)" xterm_row_has "$1" "$2"; }

# A click of the left button in the middle of cell COLUMN, ROW (from 1) of the xterm's 80 x 25.
xterm_click() {
  local x=$((2 + ($1 - 1) * cell_width + cell_width / 2)) y=$((2 + ($2 - 1) * cell_height + cell_height / 2))
  xdotool mousemove --window "$wid" "$x" "$y" click 1
}

# Real key presses, as xdotool names them (alt+a, Return, e).
xterm_keys() { xdotool key --delay 30 "$@"; }
xterm_type() { xdotool type --delay 30 "$1"; }

# The window's size in cells.
xterm_resize() { xdotool windowsize --usehints "$wid" "$1" "$2"; }

file_written() { [ -s "$1" ]; }
wait_for_file() { poll "$1 was not written" file_written "$1"; }
