#!/usr/bin/env bash
# Fails when a C++ source that git knows of differs from what the repository's .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
[ ${#sources[@]} -eq 0 ] && exit 0
clang-format --dry-run -Werror "${sources[@]}"
echo "Formatting: ${#sources[@]} files as .clang-format has them"
