#!/usr/bin/env bash
# velmarik pgn on a file whose tags stand on one line of 16 MB: read in a time that grows with the line's
# length (a fraction of a second), not with its square (many minutes, past the test's timeout).
#   long_tag_line.sh VELMARIK
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{
  (set +o pipefail; yes '[Event "x"]' | head -n 1500000 | tr -d '\n')
  printf '\n\n1. e4 e5 *\n'
} >"$work/tags.pgn"
out="$("$program" pgn "$work/tags.pgn")"
grep -qx 'game 1: 2 plies, \*, .*' <<<"$out" || { echo "unexpected report: $out" >&2; exit 1; }
grep -qx '1 games, 0 unsound' <<<"$out"
