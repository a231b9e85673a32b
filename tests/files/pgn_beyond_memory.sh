#!/usr/bin/env bash
# velmarik pgn on a file larger than the memory it may take (120 MB under a 50 MB data limit) reads it
# through, instead of ending with an uncaught bad_alloc.
#   pgn_beyond_memory.sh VELMARIK
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
head -c 120M /dev/zero | tr '\0' '\n' >"$work/large.pgn"
printf '\n[Event "x"]\n\n1. e4 e5 *\n' >>"$work/large.pgn"
out="$(ulimit -d 51200 && "$program" pgn "$work/large.pgn" 2>&1)" || true
grep -qx '1 games, 0 unsound' <<<"$out" || { echo "unexpected report: $out" >&2; exit 1; }
