#!/usr/bin/env bash
# Installs what building the game needs, skipping what is already there:
#   scripts/deps.sh play   compiler, CMake, SDL2 (image, ttf), JSON, GoogleTest, Benchmark, fonts
#   scripts/deps.sh test   the same, plus Xvfb for the benchmarks that draw with OpenGL, and the
#                          browser build and its test: emscripten, Debian's source packages of the
#                          libraries (a deb-src entry is added when there is none), chromium,
#                          python3-websocket, python3-pil, fonttools (pyftsubset: the fallback font)
#   scripts/deps.sh web    the browser build alone (emscripten, the source packages, pyftsubset)
#   scripts/deps.sh package  what scripts/package.sh needs beyond play: dpkg-dev (the package's
#                          dependencies), file, fonttools; test adds the package's checks:
#                          desktop-file-utils, appstream, lintian, man-db, x11-utils (xprop)
# Debian packages come through apt-get (with sudo when not root; the package
# lists are refreshed only when something is missing); the Figtree fonts through npm.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-play}"

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
          nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-symbola
          fonts-noto-color-emoji libspeechd-dev)
# The renderer tests draw text with DejaVu, a font no game screen uses.
[[ "$mode" == test ]] && packages+=(xvfb xauth fonts-dejavu-core)
# The browser build: scripts/webdeps.sh builds its libraries from Debian's sources.
web=(emscripten dpkg-dev fonttools libfreetype-dev zopfli)
[[ "$mode" == test || "$mode" == web ]] && packages+=("${web[@]}")
[[ "$mode" == test ]] && packages+=(chromium python3-websocket python3-pil)
# The Debian package (scripts/package.sh) and, for the test, its checks (tests/desktop/check.sh).
[[ "$mode" == test || "$mode" == package ]] && packages+=(dpkg-dev file fonttools)
[[ "$mode" == test ]] && packages+=(desktop-file-utils appstream lintian man-db x11-utils)

installed() {
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == installed ]]
}

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done

# Source packages need a deb-src line beside the Debian entry: one made from the entry's own
# mirrors and suites, only when none exists.
need_src=0
if [[ "$mode" == test || "$mode" == web ]] &&
   ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=1
fi
# npm may come with a nodejs of another origin; only ask Debian for it when there is none.
if ! command -v npm >/dev/null; then
  installed nodejs || missing+=(nodejs)
  missing+=(npm)
fi

if ((${#missing[@]} || need_src)); then
  sudo=()
  if [[ "$(id -u)" != 0 ]]; then
    command -v sudo >/dev/null || { echo "deps.sh: not root and no sudo; install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ((need_src)); then
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
      echo "Adding deb-src for the Debian entry: /etc/apt/sources.list.d/debian-src.sources"
      sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        "${sudo[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    elif [[ -f /etc/apt/sources.list ]]; then
      echo "Adding deb-src for the Debian entry: /etc/apt/sources.list.d/debian-src.list"
      sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list |
        "${sudo[@]}" tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    else
      echo "deps.sh: no Debian entry to add a deb-src line to" >&2
      exit 1
    fi
  fi
  "${sudo[@]}" apt-get update -qq
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

"$root/scripts/fonts.sh"
