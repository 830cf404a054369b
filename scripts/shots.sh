#!/usr/bin/env bash
# Renders a fixed set of offscreen screenshots with a built shell, so that a change that must
# not alter the picture can be checked pixel for pixel against an earlier build:
#   scripts/shots.sh BUILD_DIR OUT_DIR [NAME...] renders table, drag, dialog, hint, win, the result
#                                                 panel, the focus ring (also at the table's edges and
#                                                 on the statistics' Back) and
#                                                 the referee's notice (or only the shots named)
#   scripts/shots.sh --compare DIR_A DIR_B      exits non-zero when any picture differs
# The games come from tests/shots/ (a saved deal, a table one card from the win, and a Vegas
# table that a second draw loses), so the pictures do not depend on the wall clock.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [[ "${1:-}" == --compare ]]; then
  a="$2" b="$3" bad=0
  for f in "$a"/*.png; do
    n="$(basename "$f")"
    if ! cmp -s "$f" "$b/$n"; then echo "differs: $n"; bad=1; else echo "same: $n"; fi
  done
  exit "$bad"
fi

build="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
shift 2
only=("$@")
shell="$build/platform/solitaire"
[[ -x "$shell" ]] || shell="$(find "$build" -name solitaire -type f -perm -u+x | head -n 1)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot NAME GAME SCRIPT: a fresh data folder holding GAME, then the script's items.
shot() {
  local name="$1" game="$2" items="$3" data="$work/$1"
  if ((${#only[@]})) && [[ " ${only[*]} " != *" $name "* ]]; then return 0; fi
  mkdir -p "$data/documents"
  cp "$root/tests/shots/$game" "$data/documents/gameState.json"
  echo '{"history":[],"historyIndex":0}' >"$data/documents/history.json"
  echo "[$items]" >"$work/$name.script.json"
  "$shell" --offscreen --device "${SHOT_DEVICE:-phone}" --data "$data" --script "$work/$name.script.json" \
    --out "$out" >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; exit 1; }
}

# Content coordinates (320 x 480) of the shipped deal: column 2 holds A♠ on top.
shot table deal.json '{"t":4000,"shot":"table.png"}'
shot drag deal.json '{"t":4000,"touch":"began","x":70,"y":133},
  {"t":4050,"touch":"moved","x":100,"y":110},{"t":4100,"touch":"moved","x":140,"y":70},
  {"t":4200,"shot":"drag.png"},{"t":4250,"touch":"ended","x":160,"y":53},{"t":4700,"shot":"dropped.png"}'
shot dialog deal.json '{"t":4000,"touch":"began","x":48,"y":471},{"t":4050,"touch":"ended","x":48,"y":471},
  {"t":4600,"shot":"dialog.png"}'
shot hint deal.json '{"t":4000,"touch":"began","x":271,"y":471},{"t":4050,"touch":"ended","x":271,"y":471},
  {"t":4150,"shot":"hint.png"},{"t":4600,"shot":"hint2.png"}'
shot win nearWin.json '{"t":4000,"touch":"began","x":110,"y":53},{"t":4050,"touch":"ended","x":110,"y":53},
  {"t":4500,"shot":"win.png"},{"t":6000,"shot":"win2.png"},{"t":8500,"shot":"winPanel.png"}'
# Keyboard play's focus ring: column 6 from its first face-up card down, a card held over
# column 7; the settings screen reached by Tab with the Draw row focused, its warning (one ring,
# on Okay) and the row's ring back once it is answered.
shot focus deal.json '{"t":4000,"key":"6"},{"t":4050,"key":"up"},{"t":4400,"shot":"focus.png"},
  {"t":4500,"key":"down"},{"t":4550,"key":"enter"},{"t":4600,"key":"7"},{"t":4900,"shot":"focus_held.png"},
  {"t":5000,"key":"back"},{"t":5100,"key":"1"},{"t":5150,"key":"tab"},{"t":5200,"key":"tab"},{"t":5250,"key":"tab"},
  {"t":5300,"key":"tab"},{"t":5350,"key":"tab"},{"t":5400,"key":"tab"},{"t":5450,"key":"tab"},{"t":5500,"key":"enter"},
  {"t":6000,"key":"down"},{"t":6050,"key":"down"},{"t":6400,"shot":"focus_settings.png"},
  {"t":6500,"key":"right"},{"t":7200,"shot":"focus_warning.png"},{"t":7300,"key":"enter"},{"t":7900,"shot":"focus_warned.png"}'
# The ring at the table's edges: column 7 and column 1 (their top cards), the stock, the fourth
# foundation (the top row's right end).
shot focus_edges deal.json '{"t":4000,"key":"7"},{"t":4300,"shot":"focus_col7.png"},
  {"t":4400,"key":"1"},{"t":4700,"shot":"focus_col1.png"},{"t":4800,"key":"up"},{"t":5100,"shot":"focus_stock.png"},
  {"t":5200,"key":"7"},{"t":5250,"key":"up"},{"t":5600,"shot":"focus_found4.png"}'
# The statistics reached by keys: the ring on Back, at the screen's top-left corner.
shot focus_stats deal.json '{"t":4000,"key":"1"},{"t":4050,"key":"tab"},{"t":4100,"key":"tab"},{"t":4150,"key":"tab"},
  {"t":4200,"key":"tab"},{"t":4250,"key":"tab"},{"t":4300,"key":"tab"},{"t":4350,"key":"tab"},{"t":4400,"key":"enter"},
  {"t":5000,"key":"up"},{"t":5050,"key":"up"},{"t":5100,"key":"up"},{"t":5200,"key":"enter"},
  {"t":5800,"key":"down"},{"t":5850,"key":"up"},{"t":6200,"shot":"focus_stats.png"}'
# Two taps on the stock: the Four, then the Five over it, and the referee tells the loss.
shot referee lostByDraw.json '{"t":4000,"touch":"began","x":25,"y":53},{"t":4050,"touch":"ended","x":25,"y":53},
  {"t":4500,"touch":"began","x":25,"y":53},{"t":4550,"touch":"ended","x":25,"y":53},
  {"t":5500,"shot":"referee.png"}'
ls "$out"
