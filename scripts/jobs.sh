# Sourced by the build scripts: the number of parallel build and test jobs, $JOBS when it is
# set (a machine shared with others), else every core.
jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]{0,3}$ ]]; then
  echo "$(basename "$0"): JOBS must be a whole number from 1 to 9999, not \"$jobs\"" >&2
  exit 2
fi
