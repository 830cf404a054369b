#!/usr/bin/env bash
# Builds the browser build's libraries with emscripten, once per set of versions:
#   scripts/webdeps.sh        prints the prefix (the last line of its output) after building it if needed
# zlib, libpng (for the colour emoji font's PNG glyphs), freetype, SDL2, SDL2_image and SDL2_ttf
# come from Debian's source packages, all static, Release; nlohmann-json is copied from Debian's
# own package. The prefix lives outside the checkout, in ${XDG_CACHE_HOME:-~/.cache}/klondike-web/<key>,
# where the key names the source versions apt knows, the emscripten version and this script's
# text, so a second run (or another checkout) skips it. Each source is the newest version that
# downloads (the security archive's sources may be out of reach). A prefix is complete only when
# its "done" mark exists: an interrupted build starts again.
# Needs (scripts/deps.sh test installs them): emscripten, dpkg-dev, a deb-src entry, nlohmann-json3-dev.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
# Every emcc link loads acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs

sources=(zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-ttf)

# The versions of a source package that apt knows, newest first.
versions() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | sort -r -V; }
known=""
for s in "${sources[@]}"; do
  v="$(versions "$s" | tr '\n' ' ')"
  if [[ -z "$v" ]]; then
    echo "webdeps.sh: apt knows no source package $s: run scripts/deps.sh test (it adds a deb-src entry)" >&2
    exit 1
  fi
  known+="$s $v"$'\n'
done
# sed reads to the end: head would close the pipe early and break emcc's print.
emver="$(emcc --version | sed -n 1p)"
key="$( (echo "$known"; echo "$emver"; cat "${BASH_SOURCE[0]}") | sha256sum | cut -c1-16)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/klondike-web"
prefix="$cache/$key"

if [[ -f "$prefix/done" ]]; then
  echo "Browser libraries: cached in $prefix"
  echo "$prefix"
  exit 0
fi

start=$SECONDS
echo "Browser libraries: building into $prefix (SDL2's configure alone takes minutes)"
rm -rf "$prefix"
mkdir -p "$prefix"
work="$(mktemp -d "$cache/build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
for s in "${sources[@]}"; do
  got=""
  for v in $(versions "$s"); do
    if apt-get source -qq "$s=$v" >>apt-source.log 2>&1; then
      got="$v"
      break
    fi
  done
  [[ -n "$got" ]] || { cat apt-source.log; echo "webdeps.sh: no version of $s downloads" >&2; exit 1; }
  echo "$s $got" >>versions.txt
done

# The toolchain re-roots find_package under CMAKE_FIND_ROOT_PATH, so the prefix must be the root too.
cmake_lib() {
  local name="$1" src  # the unpacked source folder is <name>-<version>
  shift
  src="$(find . -maxdepth 1 -type d -name "$name-[0-9]*" | head -n 1)"
  [[ -n "$src" ]] || { echo "webdeps.sh: no unpacked source for $name" >&2; exit 1; }
  echo "== $name ($src), at $((SECONDS - start)) s"
  emcmake cmake -S "$src" -B "build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
    "$@" >"build-$name.log" 2>&1 || { tail -n 40 "build-$name.log"; exit 1; }
  cmake --build "build-$name" -j"$jobs" >>"build-$name.log" 2>&1 || { tail -n 40 "build-$name.log"; exit 1; }
  cmake --install "build-$name" >>"build-$name.log" 2>&1 || { tail -n 40 "build-$name.log"; exit 1; }
}

# zlib's own configure (its CMake makes two libraries of one name); libpng for freetype, which
# reads the colour emoji font's glyphs from PNG.
zlib_src="$(find . -maxdepth 1 -type d -name "zlib-[0-9]*" | head -n 1)"
[[ -n "$zlib_src" ]] || { echo "webdeps.sh: no unpacked source for zlib" >&2; exit 1; }
echo "== zlib ($zlib_src), at $((SECONDS - start)) s"
(cd "$zlib_src" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" libz.a &&
  emmake make install) >build-zlib.log 2>&1 || { tail -n 40 build-zlib.log; exit 1; }
cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
cmake_lib freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# PNG through the bundled loaders (stb_image reads, miniz writes): no libpng, no zlib.
image_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do image_off+=("-DSDL2IMAGE_$f=OFF"); done
cmake_lib libsdl2-image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_VENDORED=ON "${image_off[@]}"
cmake_lib libsdl2-ttf -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

# nlohmann-json's config is relocatable; /usr's would add -I/usr/include (glibc) to every compile.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

cp versions.txt "$prefix/versions.txt"
touch "$prefix/done"
echo "Browser libraries: built in $((SECONDS - start)) s"
echo "$prefix"
