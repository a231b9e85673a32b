# shellcheck shell=bash
# Shared by the tests that run a program in tmux. Each test has a tmux server of its own on a socket in
# its own temporary directory, so tests running side by side never see each other's sessions. Nothing
# here sleeps for a fixed time to let the program catch up: every check of the screen or of a file polls
# until it holds, up to a deadline long enough for a sanitizer build on a loaded machine with two cores.
#   source tmux_support.sh; the pane under test is the session "run".

# Seconds any one wait may take before the test fails.
tmux_deadline="${VELMARIK_TMUX_DEADLINE:-60}"

work="$(mktemp -d)"
sock="$work/tmux.sock"
tm() { tmux -S "$sock" -f /dev/null "$@"; }
# The usual way out of a test: its tmux server stopped and its directory gone (trap tmux_cleanup EXIT).
tmux_cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  tm capture-pane -p -t run 2>/dev/null || true
  exit 1
}

screen() { tm capture-pane -p -t run; }
row() { screen | sed -n "${1}p"; }

# Polls until COMMAND... succeeds; otherwise fails with MESSAGE.
poll() {
  local message="$1" end=$((SECONDS + tmux_deadline))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$message"
    sleep 0.05
  done
}

screen_has() { screen | grep -Eq -- "$1"; }
row_has() { row "$1" | grep -Eq -- "$2"; }
coloured_row_has() { tm capture-pane -p -e -t run | sed -n "${1}p" | grep -Eq -- "$2"; }
file_written() { [ -s "$1" ]; }
# A PGN file's text on one line without its clock comments, so that the moves read as a run: "1. e4 e5".
moves_of() { tr '\n' ' ' <"$1" | sed 's/ {\[%clk [0-9:]*\]}//g'; }

# Until a line of the screen matches PATTERN (grep -E).
wait_for() { poll "no line matched '$1'" screen_has "$1"; }
# Until row ROW matches PATTERN; MESSAGE names the check.
wait_row() { poll "$3 (row $1)" row_has "$1" "$2"; }
# The same with the colours as escape sequences.
wait_coloured_row() { poll "$3" coloured_row_has "$1" "$2"; }
wait_for_file() { poll "$1 was not written" file_written "$1"; }

# Until what the function COUNT prints has held still for a second.
wait_still() {
  local count="$1" seen now stable=0 end=$((SECONDS + tmux_deadline))
  seen="$("$count")"
  while [ "$stable" -lt 5 ]; do
    sleep 0.2
    now="$("$count")"
    if [ "$now" = "$seen" ]; then stable=$((stable + 1)); else stable=0 seen="$now"; fi
    [ "$SECONDS" -lt "$end" ] || fail "$count never held still"
  done
}
