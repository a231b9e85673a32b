#!/usr/bin/env bash
# The game in a real terminal when the system lets it down: a file size limit reached by the game log,
# a device that fills up under partie.pgn, a working directory that is read-only, and the program ended by
# SIGHUP. Each gives a clear message, the game goes on where it can, what was already written stays, and
# the terminal settings are as they were. So do a printer path that cannot be written and a position
# file that vanishes or cannot be written, and SIGTERM while the program thinks. The device and the read-only directory are mounts in a private
# mount namespace (unshare); where that is not allowed those two cases are left out and said so.
#   faults_tmux_test.sh VELMARIK
set -euo pipefail
program="$(realpath "$1")"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

# Mounts made here must vanish with the test: run in a mount namespace of our own when we may.
if [ -z "${VELMARIK_FAULTS_NS:-}" ]; then
  if unshare -m --propagation private true 2>/dev/null; then
    VELMARIK_FAULTS_NS=1 exec unshare -m --propagation private bash "$0" "$@"
  fi
  VELMARIK_FAULTS_NS=0
fi
mounts="$VELMARIK_FAULTS_NS"

# shellcheck source=tests/tmux_support.sh
source "$(dirname "$0")/../tmux_support.sh"
cleanup() {
  tm kill-server 2>/dev/null || true
  if [ "$mounts" = 1 ]; then
    for m in "$work"/*/; do umount -l "$m" 2>/dev/null || true; done
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# Starts velmarik in the directory $work/NAME under the shell commands PREFIX (a ulimit), recording the
# terminal settings before and after it and its exit code.
start() {
  echo "== $1"
  local name="$1" prefix="${2:-true}" expect="${3-Velmarik 5\.01/Sel\. }"
  mkdir -p "$work/$name"
  tm kill-session -t run 2>/dev/null || true
  tm new-session -d -s run -x 80 -y 25 -c "$work/$name" \
    "stty -g > ../$name.before; $prefix; env LANG=C.UTF-8 TERM=tmux-256color '$program' 2> ../$name.err; echo \$? > ../$name.rc; stty -g > ../$name.after; sleep 600"
  wait_for "$expect"
}
finished() {
  local name="$1" code="$2"
  wait_for_file "$work/$name.rc"
  [ "$(cat "$work/$name.rc")" = "$code" ] || fail "$name: exit code $(cat "$work/$name.rc"), wanted $code"
  wait_for_file "$work/$name.after"
  cmp -s "$work/$name.before" "$work/$name.after" || fail "$name: the terminal settings changed"
}
velmarik_pid() {
  local shell_pid
  shell_pid="$(tm list-panes -t run -F '#{pane_pid}')"
  pgrep -P "$shell_pid" -x velmarik | head -n 1
}
tm new-session -d -s keep -x 80 -y 25 "sleep 600"
checks=0
pass() { checks=$((checks + 1)); }

# A file size limit of 1 KiB: the log reaches it during AutoPlay. The write fails and says so, the game
# plays on, the lines before stay whole, the line that did not fit is left out whole, and Quit leaves as
# always.
start limit "ulimit -f 1"
tm send-keys -t run M-a
log_full() { [ "$(stat -c %s "$work/limit/partie.txt")" -ge $((1024 - 57)) ]; }
poll "the log never reached the limit" log_full
sleep 0.5
tm send-keys -t run M-a
wait_for "partie.txt: File too large|partie.pgn: File too large"
size="$(stat -c %s "$work/limit/partie.txt")"
[ "$size" -lt 1024 ] && [ $((size % 57)) = 2 ] || fail "the log is not whole lines up to the limit ($size bytes)"
[ "$(tr -cd '\n' <"$work/limit/partie.txt" | wc -c)" = "$(tr -cd '\r' <"$work/limit/partie.txt" | wc -c)" ] &&
  [ "$(tail -c 2 "$work/limit/partie.txt" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "a log line is cut"
head -c 2 "$work/limit/partie.txt" | od -c | grep -q '\\r  \\n' || fail "the log lost its first line"
[ -n "$(velmarik_pid)" ] || fail "the program ended at the limit"
tm send-keys -t run q Enter
finished limit 0
pass

# SIGHUP, as when the terminal window is closed, after a move each: the log line and the PGN moves that
# were written stay, and the terminal is given back.
start hup
tm send-keys -t run e 2 e 4
wait_for "Be2-e4  001  [KDTLSB][a-h][1-8]"
# What was written before the signal must stay: wait until it is written.
logged() { grep -q "e2-e4" "$work/hup/partie.txt" && grep -q "1\. e4 " "$work/hup/partie.pgn"; }
poll "the first move was not written" logged
pid="$(velmarik_pid)"
[ -n "$pid" ] || fail "velmarik's process not found"
kill -HUP "$pid"
finished hup 129
grep -q "e2-e4" "$work/hup/partie.txt" || fail "the log line of the first move was lost"
grep -q "1\. e4 " "$work/hup/partie.pgn" || fail "the PGN moves were lost"
pass

# SIGTERM while the program thinks without a time limit (Analyse): the search is cut off where it stands,
# the terminal is given back and the record keeps the moves before.
start think
# Out of the book first, both sides by hand, so that the program has to search.
tm send-keys -t run M-m
sleep 0.2
tm send-keys -t run e 2 e 4
tm send-keys -t run h 7 h 6
tm send-keys -t run a 2 a 3
wait_for "Ba2-a3  002"
tm send-keys -t run M-m
sleep 0.2
tm send-keys -t run z Enter
wait_for " Stufe:"
tm send-keys -t run a Enter
sleep 0.2
tm send-keys -t run s Enter
sleep 0.5
pid="$(velmarik_pid)"
[ -n "$pid" ] || fail "velmarik's process not found"
# A search without a limit keeps the process running (or ready to run, on a busy machine).
thinking() { [ "$(ps -o stat= -p "$pid" | cut -c1)" = R ]; }
poll "the program is not thinking" thinking
screen | grep -q "002  B[a-h][1-8]-" && fail "the program has moved instead of thinking on"
kill -TERM "$pid"
finished think 143
moves_of "$work/think/partie.pgn" | grep -q "  1\. e4 h6 2\. a3 " || fail "the moves before were lost"
pass

# The printer's path is a directory, and a position file vanishes before it is loaded again or cannot be
# written (its name is a directory's): each is said on the message line and the game goes on with the
# next move.
mkdir -p "$work/files/LPT1" "$work/files/DIR1"
start files
tm send-keys -t run M-m
sleep 0.2
tm send-keys -t run d r Enter
sleep 0.2
tm send-keys -t run e 2 e 4
wait_for "Drucker nicht bereit"
wait_for "Be2-e4  001"
tm send-keys -t run e Enter
wait_for "c=clear .* q=quit"
tm send-keys -t run a b Enter
wait_for " Datei:"
tm send-keys -t run P O S 1 Enter
wait_for_file "$work/files/POS1"
rm "$work/files/POS1"
tm send-keys -t run l Enter
wait_for " Datei:"
tm send-keys -t run P O S 1 Enter
wait_for "POS1: fehlt"
tm send-keys -t run a b Enter
wait_for " Datei:"
tm send-keys -t run D I R 1 Enter
wait_for "DIR1: keine normale Datei"
tm send-keys -t run q Enter
sleep 0.3
# Leaving the editor blanks the move list; the game goes on from the position as it was.
tm send-keys -t run d 7 d 5
wait_for "001  Bd7-d5"
tm send-keys -t run q Enter
finished files 0
pass

# No file may grow at all (ulimit -f 0): the log cannot be started, so the program does not start. Its
# message must reach the terminal after the screen is given back, not go to standard error while it is
# held (held in a temporary file, which the same limit leaves empty). Standard error is the pane here;
# the limit holds for the program alone, so that the shell can note its exit code.
echo "== nofile"
mkdir -p "$work/nofile"
tm kill-session -t run 2>/dev/null || true
tm new-session -d -s run -x 80 -y 25 -c "$work/nofile" \
  "stty -g > ../nofile.before; (ulimit -f 0; exec env LANG=C.UTF-8 TERM=tmux-256color '$program'); echo \$? > ../nofile.rc; stty -g > ../nofile.after; sleep 600"
finished nofile 1
wait_for "^velmarik: .*partie\.txt: File too large"
pass

if [ "$mounts" != 1 ]; then
  echo "no private mount namespace here: the full device and the read-only directory are not tried"
  echo "$checks passed, 0 failed"
  exit 0
fi

# A working directory that is read-only: no game log can be created, so the program does not start,
# says why on standard error before it has touched the terminal, and ends with exit code 1.
mkdir -p "$work/readonly"
mount --bind "$work/readonly" "$work/readonly"
mount -o remount,bind,ro "$work/readonly"
start readonly true ""
finished readonly 1
grep -q "partie.txt: Read-only file system" "$work/readonly.err" || fail "readonly: $(cat "$work/readonly.err")"
pass

# A device that fills up under partie.pgn, which already holds a game of an earlier run: the new game's
# record cannot be added, which is said on the message line; the game goes on; the earlier game stays; once
# there is room again the next move brings the record up to date.
mkdir -p "$work/full"
mount -t tmpfs -o size=16k tmpfs "$work/full"
# The earlier game fills the file to just under a page of the device, so that the new one needs another.
printf '[Event "earlier"]\n[Site "?"]\n[Date "????.??.??"]\n[Round "-"]\n[White "?"]\n[Black "?"]\n[Result "*"]\n\n{' \
  >"$work/full/partie.pgn"
head -c $((4050 - $(stat -c %s "$work/full/partie.pgn"))) /dev/zero | tr '\0' 'x' >>"$work/full/partie.pgn"
printf '}\n*\n' >>"$work/full/partie.pgn"
cp "$work/full/partie.pgn" "$work/earlier.pgn"
start full
dd if=/dev/zero of="$work/full/filler" bs=4096 2>/dev/null || true
# Both sides by hand (MZMove), so that the message stays on the line until it is read.
tm send-keys -t run M-m
sleep 0.2
tm send-keys -t run e 2 e 4
wait_for "partie.pgn: Platte voll"
wait_for "Be2-e4  001"
cmp -s -n "$(stat -c %s "$work/earlier.pgn")" "$work/earlier.pgn" "$work/full/partie.pgn" ||
  fail "the earlier game in partie.pgn was damaged"
rm "$work/full/filler"
tm send-keys -t run d 7 d 5
wait_for "Be2-e4  001  Bd7-d5"
updated() { moves_of "$work/full/partie.pgn" | grep -q "  1\. e4 d5 "; }
poll "the record was not brought up to date" updated
cmp -s -n "$(stat -c %s "$work/earlier.pgn")" "$work/earlier.pgn" "$work/full/partie.pgn" ||
  fail "the earlier game in partie.pgn was damaged"
tm send-keys -t run q Enter
finished full 0
pass

echo "$checks passed, 0 failed"
