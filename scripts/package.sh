#!/usr/bin/env bash
# Makes the game's Debian package with CPack from a Release build of its own, and prints the
# package's file, size and dependencies:
#   scripts/package.sh [DIR]    builds in DIR (default build-deb/), then DIR/klondike-table_<version>_<arch>.deb
# The fallback and emoji fonts are cut to the signs the code's texts hold, as in the browser
# build (14 MB less). Also makes the metadata's screenshot, DIR/screenshots/table.png. JOBS sets
# the build's parallel jobs (default: all cores). Install the package with
#   sudo apt install ./DIR/klondike-table_<version>_<arch>.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
dir="${1:-build-deb}"
source "$root/scripts/jobs.sh"

scripts/deps.sh package
# Debian's build flags, hardened as its own packages are; the programs go to /usr/games, as
# Debian's games do.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DSOL_BENCH=OFF \
  -DSOL_SUBSET_FALLBACK=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
# Only what the package holds: the tests are not built here (nor by cpack, which would build
# everything first without CMAKE_SKIP_INSTALL_ALL_DEPENDENCY).
cmake --build "$dir" -j"$jobs" --target solitaire dealsim resources desktop screenshot
rm -f "$dir"/klondike-table_*.deb
(cd "$dir" && cpack -G DEB)
deb="$(ls "$dir"/klondike-table_*.deb)"
echo "Package: $deb"
echo "Size: $(du -k "$deb" | cut -f1) KB ($(dpkg-deb -f "$deb" Installed-Size) KB installed)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
