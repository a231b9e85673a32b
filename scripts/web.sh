#!/usr/bin/env bash
# Builds the program for the browser with Debian's emscripten into build-web/site/: index.html at its root,
# the program (velmarik.js, velmarik.wasm, velmarik.worker.js) and the page's script beside it. Any static
# host can serve that folder; the page's service worker adds the headers that shared memory needs where
# the host cannot set them.
#   scripts/web.sh                 build, then exit
#   scripts/web.sh --serve [PORT]  build, then serve the folder on http://127.0.0.1:PORT/ (8020)
#                                  with Cross-Origin-Opener-Policy and -Embedder-Policy set
set -euo pipefail
cd "$(dirname "$0")/.."
serve=false
port=8020
case "${1:-}" in
  "") ;;
  --serve)
    serve=true
    port="${2:-8020}"
    if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -gt 65535 ]; then
      echo "web.sh: bad PORT '$port', not a number from 0 to 65535" >&2
      exit 2
    fi
    ;;
  *)
    echo "usage: scripts/web.sh [--serve [PORT]]" >&2
    exit 2
    ;;
esac

missing=()
for p in emscripten nodejs console-setup-linux; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# Debian's emcc runs its JavaScript optimiser (at -O1 and above) with node modules from the system folder.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"${JOBS:-$(nproc)}"
echo "The page: build-web/site/index.html"
if $serve; then
  exec node web/serve.js build-web/site "$port"
fi
