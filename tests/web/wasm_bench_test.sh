#!/usr/bin/env bash
# The browser build's search is the native one: `velmarik bench` as WebAssembly under node prints the same
# 30 lines and the same node total as the native program (only the speed differs).
#   wasm_bench_test.sh NATIVE_PROGRAM SITE_FOLDER
set -euo pipefail
native="$1"
site="$2"
if [ ! -f "$site/velmarik.js" ]; then
  echo "SKIP: no browser build in $site (scripts/web.sh makes it; the test command runs it first)"
  exit 77
fi
if ! command -v node >/dev/null; then
  echo "SKIP: node is not installed"
  exit 77
fi
# emscripten 3.1.6's output loads its wasm through fetch when node has one, and fetch takes no file paths.
fetch_flag=()
node --no-experimental-fetch -e 0 2>/dev/null && fetch_flag=(--no-experimental-fetch)
expected="$("$native" bench | grep -v '^Nodes/second:')"
actual="$(node "${fetch_flag[@]}" "$site/velmarik.js" bench | grep -v '^Nodes/second:')"
if [ "$actual" != "$expected" ]; then
  echo "the wasm bench differs from the native one:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
grep -q '^Nodes searched: 27225907$' <<<"$actual" || {
  echo "the bench total is not 27225907:"
  grep '^Nodes searched' <<<"$actual"
  exit 1
}
echo "wasm bench: the same 30 lines and 27225907 nodes as the native program"
