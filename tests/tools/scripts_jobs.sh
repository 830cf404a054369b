#!/usr/bin/env bash
# play.sh, test.sh and package.sh build and test with $JOBS jobs when it is set, and refuse a
# JOBS that is no count. Each runs in a copy of the scripts folder whose neighbours (deps.sh, web.sh) and
# whose cmake and ctest are stand-ins that only write down how they were called.
# Run by ctest with the source folder as its argument.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin"
cp "$src/scripts/play.sh" "$src/scripts/test.sh" "$src/scripts/package.sh" "$src/scripts/jobs.sh" "$work/root/scripts/"
for stand_in in scripts/deps.sh scripts/web.sh; do
  printf '#!/bin/sh\nexit 0\n' >"$work/root/$stand_in"
done
for tool in cmake ctest; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
done
# play.sh starts what the build made.
mkdir -p "$work/root/build"
printf '#!/bin/sh\nexit 0\n' >"$work/root/build/solitaire"
chmod +x "$work"/root/scripts/*.sh "$work"/bin/* "$work/root/build/solitaire"
export PATH="$work/bin:$PATH"

fail() { echo "FAIL: $*" >&2; [[ -f "$work/calls" ]] && cat "$work/calls" >&2; exit 1; }

for script in play.sh test.sh package.sh; do
  rm -f "$work/calls"
  JOBS=3 "$work/root/scripts/$script" >/dev/null 2>&1 || true
  grep -q -- '--build .* -j3' "$work/calls" || fail "$script did not build with JOBS=3"
  if grep -Eq -- "-j ?[0-9]+" "$work/calls" && grep -E -- "-j ?[0-9]+" "$work/calls" | grep -vq -- "-j3"; then
    fail "$script used another job count beside JOBS=3"
  fi
  rm -f "$work/calls"
  if JOBS=many "$work/root/scripts/$script" >/dev/null 2>"$work/err"; then fail "$script took JOBS=many"; fi
  grep -q 'JOBS must be' "$work/err" || fail "$script said nothing of a bad JOBS: $(cat "$work/err")"
  [[ ! -f "$work/calls" ]] || fail "$script built with a bad JOBS"
done
echo "play.sh, test.sh and package.sh honour JOBS"
