#!/usr/bin/env bash
# Cross-compiles the Windows program on Debian: installs g++-mingw-w64-x86-64 when it is missing, builds
# velmarik.exe (statically linked, so it runs on a bare Windows 10 or later) with OPENING.BOK beside it in
# BUILD_DIR (build-windows), and packs velmarik-VERSION-windows.zip there: the program, the book, the README
# as text and the licence, with Windows line ends for the texts.
#   scripts/windows.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${1:-build-windows}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if ! dpkg-query -W -f='${Status}' g++-mingw-w64-x86-64 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: g++-mingw-w64-x86-64"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq g++-mingw-w64-x86-64
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DVELMARIK_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target velmarik
x86_64-w64-mingw32-strip "$build/velmarik.exe"

version="$(sed -n 's/^project(Velmarik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
stage="$build/zip"
rm -rf "$stage"
mkdir -p "$stage"
cp "$build/velmarik.exe" "$build/OPENING.BOK" "$stage/"
sed 's/\r\{0,1\}$/\r/' README.md >"$stage/README.txt"
sed 's/\r\{0,1\}$/\r/' LICENSE >"$stage/LICENSE.txt"
zip="$build/velmarik-$version-windows.zip"
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip velmarik.exe OPENING.BOK README.txt LICENSE.txt)
echo "$build/velmarik.exe ($(stat -c %s "$build/velmarik.exe") bytes), $zip"
