#!/usr/bin/env bash
# Builds the game in build/ and starts it; extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source "$root/scripts/jobs.sh"
scripts/deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs" --target solitaire resources
game="$(find build -type f -name solitaire -perm -u+x | head -n 1)"
[[ -n "$game" ]] || { echo "play.sh: the build made no solitaire program" >&2; exit 1; }
exec "$game" "$@"
