#!/usr/bin/env bash
# Fails when an #include points up the map of the folders: every folder's "may use" column in
# docs/ARCHITECTURE.md's table names the folders whose headers it may include. Every library exports the
# project root as its include folder, so the compiler alone would accept any include.
#   check_includes.sh [ROOT]   (the repository by default)
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
map="$root/docs/ARCHITECTURE.md"
[ -f "$map" ] || { echo "check_includes: no map at $map" >&2; exit 2; }

# Rows such as: | `search/` | ... | eval, rules |
declare -A allowed
while IFS= read -r row; do
    folder="$(sed -E 's/^\| `([a-z_]+)\/` \|.*/\1/' <<<"$row")"
    uses="$(sed -E 's/.*\| *([^|]*[^| ]) *\| *$/\1/' <<<"$row")"
    allowed[$folder]="$uses"
done < <(grep -E '^\| `[a-z_]+/` \|' "$map")
[ ${#allowed[@]} -gt 0 ] || { echo "check_includes: the map in $map has no rows" >&2; exit 2; }
# The floor below the table, from the line: Every folder may use `base/`, ...
floor="$(sed -nE 's/^Every folder may use `([a-z_]+)\/`.*/\1/p' "$map")"

bad=0
checked=0
for folder in "${!allowed[@]}"; do
    uses="${allowed[$folder]}"
    [ "$uses" = anything ] && continue
    [ -d "$root/$folder" ] || continue
    while IFS= read -r -d '' file; do
        checked=$((checked + 1))
        while IFS=: read -r line target; do
            first="${target%%/*}"
            if [ "$first" = ".." ]; then
                echo "${file#"$root"/}:$line: #include \"$target\" reaches out of its folder by a relative path" >&2
                bad=$((bad + 1))
                continue
            fi
            [ "$first" = "$target" ] && continue  # a header of the same folder, named without its folder
            [ "$first" = "$folder" ] && continue
            [ -n "$floor" ] && [ "$first" = "$floor" ] && continue
            [ -n "${allowed[$first]+set}" ] || continue  # a system or generated header
            if [[ ", $uses," != *", $first,"* ]]; then
                echo "${file#"$root"/}:$line: #include \"$target\": $folder/ may use only: $uses" >&2
                bad=$((bad + 1))
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
                 sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2/')
    done < <(find "$root/$folder" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
done
if [ "$bad" -gt 0 ]; then
    echo "check_includes: $bad include(s) point up the map in docs/ARCHITECTURE.md" >&2
    exit 1
fi
echo "Includes: $checked files follow the map in docs/ARCHITECTURE.md"
