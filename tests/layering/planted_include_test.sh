#!/usr/bin/env bash
# The include check on a copy of the map and of search/: it passes on the copy as it is, and fails, naming
# the file and the line, once search/node.cpp includes app/program.h (which the compiler would accept).
#   planted_include_test.sh SOURCE_DIR
set -uo pipefail
source_dir="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

mkdir -p "$work/docs"
cp "$source_dir/docs/ARCHITECTURE.md" "$work/docs/"
cp -r "$source_dir/search" "$source_dir/app" "$work/"
check() { bash "$source_dir/scripts/check_includes.sh" "$work" 2>&1; }

out="$(check)" && ok || bad "the unchanged copy is refused: $out"

# Planted after the file's first include, as a real slip would be.
sed -i '0,/^#include/s//#include "app\/program.h"\n#include/' "$work/search/node.cpp"
line="$(grep -n '^#include "app/program.h"' "$work/search/node.cpp" | cut -d: -f1)"
[ -n "$line" ] || bad "the include was not planted"
if out="$(check)"; then
    bad "an include of app/program.h in search/node.cpp passes: $out"
else
    grep -q "search/node.cpp:$line: #include \"app/program.h\"" <<<"$out" && ok || bad "the refusal does not name the place: $out"
fi

# A relative path is no way round the map.
cp "$source_dir/search/node.cpp" "$work/search/node.cpp"
sed -i '0,/^#include/s//#include "..\/app\/program.h"\n#include/' "$work/search/node.cpp"
if out="$(check)"; then bad "a relative include of ../app/program.h passes: $out"; else ok; fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
