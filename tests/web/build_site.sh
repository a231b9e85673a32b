#!/usr/bin/env bash
# Builds the page (scripts/web.sh) before the browser tests, so that a change that breaks the browser
# build fails the suite of every build that runs them. Skipped where emscripten or the console fonts are
# not installed (scripts/setup.sh installs both); the build itself is incremental after the first time.
set -euo pipefail
for p in emscripten console-setup-linux; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "SKIP: $p is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
JOBS="${JOBS:-2}" bash "$(dirname "$0")/../../scripts/web.sh"
