#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing, and generates the German
# locale that the test of locale-independent number formatting runs under; then the node modules of the
# browser tests (puppeteer-core, from the committed lock file).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(cmake g++ make libgtest-dev libncurses-dev libsdl2-dev libpng-dev zlib1g-dev kbd console-setup-linux
          pgn-extract tmux ncurses-term procps dpkg-dev groff-base clang-format locales clang libclang-rt-14-dev
          clang-tidy cppcheck xterm xvfb xdotool screen xauth x11-utils emscripten chromium
          g++-mingw-w64-x86-64 wine pychess xboard polyglot fairymax stockfish)
# npm comes with Debian's nodejs package only as a package of its own; other builds of node bring it along.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the locale de_DE.UTF-8"
  $sudo_cmd sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  $sudo_cmd locale-gen >/dev/null
fi
# Again only when the lock file changed since: a copy of it in node_modules says which one was installed.
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.velmarik-lock; then
  echo "Installing the browser tests' node modules (npm ci)"
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
  cp tests/web/package-lock.json tests/web/node_modules/.velmarik-lock
fi
