#!/usr/bin/env bash
# Builds everything and runs every test:
#   build/       warnings as errors, then ctest, then each benchmark once, briefly
#   build-deb/   the Debian package (scripts/package.sh), then tests/desktop/check.sh: the menu
#                entry and metadata validated, lintian, the package unpacked and its game started
#   build-web/   the browser build (scripts/web.sh), then its ctest: the page in headless chromium
#   build-asan/  AddressSanitizer and UBSan (its fonts cut to the code's signs), then ctest again
# Exits non-zero when a build, a test or a benchmark run fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source "$root/scripts/jobs.sh"
failures=()
passed=0 failed=0

# Stage headings carry the time since the start, to keep an eye on the run's length.
stage() { printf '== %s (at %dm%02ds)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

# Configures and builds one folder; on a failed target the others are still
# built (make -k), so the tests that can run still do.
build() {
  local dir="$1"
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" || return 1
  cmake --build "$dir" -j"$jobs" -- -k
}

"$root/scripts/deps.sh" test || exit 1

# Runs ctest in a build folder and adds its counts to the totals.
run_ctest() {
  local dir="$1" log
  log="$(mktemp)"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line="$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  if [[ -n "$line" ]]; then
    local bad total
    bad="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
    total="$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")"
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  rm -f "$log"
  ((rc == 0)) || failures+=("tests in $dir")
}

# Runs each benchmark for a moment: proof that it runs, not a timing (SOL_BENCH_SHORT shortens
# the benchmarks that set their own time, bench/benchMode.h).
run_benchmarks() {
  local dir="$1" b
  local x=()
  # The OpenGL benchmarks need a display; give them a virtual one.
  if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    x=(xvfb-run -a -s "-screen 0 1280x2000x24")
  fi
  for b in "$dir"/bench/bench_*; do
    [[ -x "$b" && -f "$b" ]] || continue
    echo "== $(basename "$b")"
    if ! SOL_BENCH_SHORT=1 "${x[@]}" "$b" --benchmark_min_time=0.01; then
      failures+=("benchmark $(basename "$b")")
    fi
  done
}

stage "build/ (warnings as errors)"
build build -DSOL_WERROR=ON || failures+=("build in build/")
if [[ -f build/CTestTestfile.cmake ]]; then
  stage "tests in build/"
  run_ctest build
  stage "benchmarks in build/"
  run_benchmarks build
fi

# The Debian package, and the desktop install it makes checked from a scratch root.
stage "build-deb/ (the Debian package)"
if JOBS="$jobs" scripts/package.sh build-deb; then
  stage "desktop install checks"
  log="$(mktemp)"
  tests/desktop/check.sh build-deb 2>&1 | tee "$log"
  ((PIPESTATUS[0] == 0)) || failures+=("desktop install checks")
  line="$(grep -E '^desktop: [0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1)"
  if [[ -n "$line" ]]; then
    read -r ok bad < <(sed -E 's/desktop: ([0-9]+) passed, ([0-9]+) failed/\1 \2/' <<<"$line")
    passed=$((passed + ok))
    failed=$((failed + bad))
  fi
  rm -f "$log"
else
  failures+=("package in build-deb/")
fi

# The browser build (its libraries are cached outside the checkout after the first run) and
# its one test, the page played in headless chromium.
stage "build-web/ (the browser build)"
if scripts/web.sh build -DSOL_WERROR=ON; then
  stage "browser test in build-web/"
  run_ctest build-web
else
  failures+=("build in build-web/")
fi

stage "build-asan/ (AddressSanitizer, UBSan)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# -O1 -g1 halves the sanitised compile against -O2 -g and keeps file:line in the reports. Its
# fonts are cut to the code's signs, as the browser's are, so the renderer's tests draw with those.
build build-asan -DSOL_SANITIZE=ON -DSOL_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DSOL_SUBSET_FALLBACK=ON || failures+=("build in build-asan/")
if [[ -f build-asan/CTestTestfile.cmake ]]; then
  stage "tests in build-asan/"
  run_ctest build-asan
fi
stage "done"

if ((${#failures[@]})); then
  printf 'FAILED: %s\n' "${failures[@]}"
fi
echo "total: $passed passed, $failed failed"
((${#failures[@]} == 0))
