#!/usr/bin/env bash
# Installed as a Debian game: `cmake --install` puts the program, its book and its manual page in place,
# and the .deb that CPack builds, unpacked into an empty folder with dpkg -x, runs there and finds its
# own book from any working directory.
#   install_test.sh BUILD_DIR
set -uo pipefail
build="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }
expect_file() { if [ -s "$1" ]; then ok; else bad "missing: ${1#"$work"/}"; fi; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null || bad "cmake --install failed"
expect_file "$work/prefix/games/velmarik"
expect_file "$work/prefix/share/man/man6/velmarik.6.gz"
expect_file "$work/prefix/share/doc/velmarik/copyright"
[ -f "$build/OPENING.BOK" ] && expect_file "$work/prefix/share/games/velmarik/OPENING.BOK"
# The window comes as a plugin that the program loads from its own folder's ../lib/velmarik.
window=no
[ -f "$build/velmarik-window.so" ] && window=yes
[ "$window" = yes ] && expect_file "$work/prefix/lib/velmarik/velmarik-window.so"

# The manual page reads without a warning.
warnings="$(zcat "$work/prefix/share/man/man6/velmarik.6.gz" | groff -man -ww -z 2>&1)"
if [ -z "$warnings" ]; then ok; else bad "manual page: $warnings"; fi

cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || bad "cpack: $(cat "$work/cpack.log")"
deb="$(ls "$work"/pkg/*.deb 2>/dev/null | head -n 1)"
if [ -z "$deb" ]; then
  bad "no .deb built"
else
  [ "$(dpkg-deb -f "$deb" Section)" = games ] && ok || bad "section: $(dpkg-deb -f "$deb" Section)"
  dpkg-deb -f "$deb" Depends | grep -q libncursesw6 && ok || bad "depends: $(dpkg-deb -f "$deb" Depends)"
  dpkg -x "$deb" "$work/root" || bad "dpkg -x failed"
  # The package says its licences where Debian looks: the program GPL, the book CC0.
  copyright="$work/root/usr/share/doc/velmarik/copyright"
  if [ -s "$copyright" ]; then
    grep -q '^Files: \*$' "$copyright" && grep -qx 'License: GPL-3.0-or-later' "$copyright" && ok ||
      bad "the copyright file does not give the program GPL-3.0-or-later"
    grep -A2 '^Files: .*data/OPENING.BOK' "$copyright" | grep -qx 'License: CC0-1.0' && ok ||
      bad "the copyright file does not name the book's CC0 dedication"
  else
    bad "the package has no /usr/share/doc/velmarik/copyright"
  fi
  program="$work/root/usr/games/velmarik"
  "$program" --version | grep -q "^velmarik " && ok || bad "the unpacked program does not run"
  if [ "$window" = yes ]; then
    # The unpacked program finds its window plugin and opens the window (SDL's offscreen driver): still
    # running after a second, where a missing plugin ends it at once with a message.
    mkdir -p "$work/window"
    (cd "$work/window" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 1 "$program" --window \
      </dev/null >/dev/null 2>"$work/window.err")
    code=$?
    [ "$code" -eq 124 ] && ok || bad "the unpacked program's window: exit $code: $(cat "$work/window.err")"
  fi
  if [ -f "$build/OPENING.BOK" ]; then
    expect_file "$work/root/usr/share/games/velmarik/OPENING.BOK"
    # From an empty working directory, away from the build: the book found is the package's own.
    mkdir -p "$work/elsewhere"
    if (cd "$work/elsewhere" && printf 'uci\nisready\nposition startpos\ngo depth 1\n' | timeout 20 "$program" --uci) \
      >"$work/uci.log" 2>&1 && grep -q "OwnBook" "$work/uci.log"; then
      grep -q "info string book" "$work/uci.log" && ok || bad "the unpacked program did not find its book: $(cat "$work/uci.log")"
    else
      echo "note: the engine has no OwnBook option, the book is not asked for"
    fi
  fi
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
