#!/usr/bin/env bash
# Builds velmarik.exe and its zip with scripts/windows.sh into DIR, then starts it once under wine (when wine is
# there), which makes the wine prefix that the tests after this one share.
#   build_exe.sh DIR
set -euo pipefail
dir="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
# Two jobs: the rest of the suite runs beside this build.
JOBS="${JOBS:-2}" bash "$root/scripts/windows.sh" "$dir"
for f in velmarik.exe OPENING.BOK; do
  [ -f "$dir/$f" ] || { echo "$dir/$f is missing" >&2; exit 1; }
done
zip="$(ls "$dir"/velmarik-*-windows.zip)"
listing="$(cmake -E tar tf "$zip")"
for f in velmarik.exe OPENING.BOK README.txt LICENSE.txt; do
  grep -qx "$f" <<<"$listing" || { echo "$zip lacks $f" >&2; exit 1; }
done
if command -v wine >/dev/null; then
  version="$(wine "$dir/velmarik.exe" --version)"
  echo "under wine: $version"
  grep -q '^velmarik [0-9]' <<<"$version"
fi
