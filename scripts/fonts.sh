#!/usr/bin/env bash
# Fetches the game's two Figtree fonts into .deps/fonts (skipped when they are there).
# The build ships them as Figtree-Bold.ttf and Figtree-Medium.ttf.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$root/.deps/fonts"
files=(700Bold/Figtree_700Bold.ttf 500Medium/Figtree_500Medium.ttf)

have_all() {
  local f
  for f in "${files[@]}"; do [[ -s "$dest/$(basename "$f")" ]] || return 1; done
}
if have_all; then exit 0; fi

command -v npm >/dev/null || { echo "fonts.sh: npm is missing (apt-get install npm)" >&2; exit 1; }
mkdir -p "$dest"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "Fetching the Figtree fonts (npm pack @expo-google-fonts/figtree)"
tarball="$(cd "$work" && npm pack --silent @expo-google-fonts/figtree | tail -n 1)"
for f in "${files[@]}"; do
  tar -xzf "$work/$tarball" -C "$work" "package/$f"
  install -m 644 "$work/package/$f" "$dest/$(basename "$f")"
done
have_all
