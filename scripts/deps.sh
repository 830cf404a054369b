#!/usr/bin/env bash
# Installs what building the game needs, skipping what is already there:
#   scripts/deps.sh play   compiler, CMake, SDL2 (image, ttf), JSON, GoogleTest, Benchmark, fonts
#   scripts/deps.sh test   the same, plus Xvfb for the benchmarks that draw with OpenGL
# Debian packages come through apt-get (with sudo when not root; the package
# lists are refreshed only when something is missing); the Figtree fonts through npm.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-play}"

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
          nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-symbola
          fonts-noto-color-emoji)
# The renderer tests draw text with DejaVu, a font no game screen uses.
[[ "$mode" == test ]] && packages+=(xvfb xauth fonts-dejavu-core)

installed() {
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == installed ]]
}

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
# npm may come with a nodejs of another origin; only ask Debian for it when there is none.
if ! command -v npm >/dev/null; then
  installed nodejs || missing+=(nodejs)
  missing+=(npm)
fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [[ "$(id -u)" != 0 ]]; then
    command -v sudo >/dev/null || { echo "deps.sh: not root and no sudo; install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

"$root/scripts/fonts.sh"
