#!/usr/bin/env bash
# The game in a browser:
#   scripts/web.sh [build] [CMAKE_ARGS...]   builds the page into build-web/page: index.html,
#                                           solitaire.js, .wasm and .data (the resources), the
#                                           catalogue, manifest, icons, service worker, .gz copies
#   scripts/web.sh serve [--lan] [PORT]      builds it, then serves it on http://127.0.0.1:PORT/
#                                           (8080), compressed (scripts/webserve.py); --lan serves
#                                           on every interface, for a phone on the same network
# The emscripten libraries come from scripts/webdeps.sh (cached outside the checkout); the
# images are rasterised by the native build's tool, so build/ gets rasterize and solitaire
# (the browser test's reference) too.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mode=build
if [[ "${1:-}" == build || "${1:-}" == serve ]]; then
  mode="$1"
  shift
fi
source "$root/scripts/jobs.sh"

scripts/deps.sh web
# Its progress shows on stderr; its last line is the prefix.
prefix="$(scripts/webdeps.sh | tee >(cat >&2) | tail -n 1)"
[[ -f "$prefix/done" ]] || { echo "web.sh: the browser libraries did not build" >&2; exit 1; }

if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j"$jobs" --target rasterize solitaire

# Every emcc link loads acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs
cmake_args=()
[[ "$mode" == build ]] && cmake_args=("$@")
# A folder configured with another set of libraries keeps their paths (SDL2_DIR and the like) in
# its cache, whatever the new prefix: it is configured afresh.
if [[ -f build-web/CMakeCache.txt ]] && ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefix" build-web/CMakeCache.txt; then
  echo "web.sh: new browser libraries in $prefix: build-web/ is configured afresh"
  rm -f build-web/CMakeCache.txt
fi
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DSOL_RASTERIZE="$root/build/tools/rasterize" -DSOL_NATIVE_SHELL="$root/build/platform/solitaire" \
  "${cmake_args[@]}"
cmake --build build-web -j"$jobs"
echo "Page: $root/build-web/page (bytes before the first frame, raw and as served: gzip, made by zopfli when it is installed)"
total=0
for f in build-web/page/index.html build-web/page/solitaire.{js,wasm,data}; do
  gz="$(stat -c %s "$f.gz")"
  total=$((total + gz))
  printf '  %-16s %9d %9d\n' "$(basename "$f")" "$(stat -c %s "$f")" "$gz"
done
printf '  %-16s %9s %9d\n' total "" "$total"

if [[ "$mode" == serve ]]; then
  bind=127.0.0.1
  if [[ "${1:-}" == --lan ]]; then
    bind=0.0.0.0
    shift
  fi
  port="${1:-8080}"
  if [[ "$bind" == 0.0.0.0 ]]; then
    echo "Open http://<this machine's address>:$port/ on the phone; this machine's addresses:"
    hostname -I 2>/dev/null || ip -brief address 2>/dev/null || true
  else
    echo "Open http://127.0.0.1:$port/"
  fi
  exec /usr/bin/python3 scripts/webserve.py build-web/page --bind "$bind" --port "$port"
fi
