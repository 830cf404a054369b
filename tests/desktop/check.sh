#!/usr/bin/env bash
# Checks the desktop install as a player's machine gets it, from the Debian package that
# scripts/package.sh made in DIR:
#   tests/desktop/check.sh DIR
# - the package passes lintian without errors;
# - unpacked into a scratch root (dpkg -x), the menu entry passes desktop-file-validate and the
#   metadata appstreamcli validate, and the entry's program, icon and window class are there:
#   Exec names the installed game by its full path, Icon a hicolor icon at every size (each PNG
#   the size its folder says) and a scalable one, and the installed game's window has
#   StartupWMClass as its class and carries an icon (under Xvfb);
# - the installed game starts offscreen from the scratch root, reads its resources there (not
#   the build's) and draws a frame; the installed dealsim plays a deal;
# - `man` shows both manual pages without warnings.
# Prints a line per check and ends with "desktop: N passed, M failed"; exits 1 on a failure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="$(cd "${1:?usage: tests/desktop/check.sh BUILD_DIR}" && pwd)"
passed=0 failed=0
pass() { echo "ok: $1"; passed=$((passed + 1)); }
fail() { echo "FAILED: $1"; failed=$((failed + 1)); }
check() {  # check NAME COMMAND...: passes when the command does; its output shows only on failure
  local name="$1" out
  shift
  if out="$("$@" 2>&1)"; then pass "$name"; else fail "$name"; echo "$out" | sed 's/^/  /'; fi
}

debs=("$dir"/klondike-table_*.deb)
if [[ ! -f "${debs[0]}" ]]; then
  fail "no package in $dir (scripts/package.sh makes it)"
  echo "desktop: $passed passed, $failed failed"
  exit 1
fi
deb="${debs[0]}"
# lintian's exit status is 0 unless it finds an error (warnings and notes are printed only).
check "lintian (no errors)" lintian --fail-on error "$deb"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
check "dpkg -x into a scratch root" dpkg -x "$deb" "$scratch/root"
r="$scratch/root/usr"
entries=("$r"/share/applications/*.desktop)
entry="${entries[0]}"
id="$(basename "$entry" .desktop)"
field() { sed -nE "s/^$1=(.*)/\1/p" "$entry"; }
check "desktop-file-validate $id.desktop" desktop-file-validate "$entry"
check "appstreamcli validate $id.metainfo.xml" appstreamcli validate --no-net "$r/share/metainfo/$id.metainfo.xml"

# The menu entry's fields, as the desktop resolves them: the program by its full path.
exec_path="$(field Exec | cut -d' ' -f1)"
game="$scratch/root$exec_path"
check "Exec=$exec_path is the installed game" test -x "$game" -a "$(basename "$exec_path")" = solitaire
check "Categories hold Game;CardGame;" grep -qx 'Categories=Game;CardGame;' "$entry"
icons() {
  local bad=0 size png
  for size in 16 22 24 32 48 64 128 256 512; do
    png="$r/share/icons/hicolor/${size}x${size}/apps/$(field Icon).png"
    if [[ ! -f "$png" ]]; then echo "missing: $png"; bad=1; continue; fi
    # The PNG's own width and height, from its header.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [[ "$w" == "$size" && "$h" == "$size" ]] || { echo "$png is ${w}x${h}"; bad=1; }
  done
  [[ -f "$r/share/icons/hicolor/scalable/apps/$(field Icon).svg" ]] || { echo "no scalable icon"; bad=1; }
  return "$bad"
}
check "Icon=$(field Icon) at every hicolor size and scalable" icons

# The installed game's window: its class is the entry's StartupWMClass and it carries an icon.
window() {
  local want="$1" data="$scratch/window" pid wid cls="" icon=""
  "$game" --data "$data" >"$scratch/window.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    wid="$(xwininfo -root -tree 2>/dev/null | awk '/"Klondike Table"/ {print $1; exit}')"
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  # The window is mapped before the game gives it its icon: wait for both a while.
  for _ in $(seq 1 50); do
    [[ -n "$wid" ]] || break
    cls="$(xprop -id "$wid" WM_CLASS)"
    icon="$(xprop -id "$wid" -f _NET_WM_ICON 32c '=$0,$1\n' _NET_WM_ICON)"
    [[ "${icon#*=}" =~ ^[1-9] ]] && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "window: ${wid:-none}; $cls; icon ${icon#*=}"
  [[ "$cls" == "WM_CLASS(STRING) = \"$want\", \"$want\"" && "${icon#*=}" =~ ^[1-9][0-9]*,[1-9][0-9]*$ ]]
}
if command -v xvfb-run >/dev/null && command -v xprop >/dev/null; then
  # xvfb-run is a sh script, which passes no bash functions on: the function goes as text.
  check "the window's class is StartupWMClass=$(field StartupWMClass), with an icon" \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f window); game='$game' scratch='$scratch' window \"\$0\"" \
    "$(field StartupWMClass)"
else
  fail "the window's class (no xvfb-run or xprop: scripts/deps.sh test installs them)"
fi

# The installed game offscreen: its resources from the scratch root, and a frame with a picture.
offscreen() {
  local data="$scratch/offscreen" png
  "$game" --offscreen --device phone --data "$data" --frames 120 || return 1
  grep -F "Folders: resources $r/share/klondike-table," "$data/caches/log.txt" ||
    { echo "resources not read from the scratch root:"; grep Folders "$data/caches/log.txt"; return 1; }
  png="$data/caches/shots/screen.png"
  [[ -f "$png" ]] || { echo "no frame at $png"; return 1; }
  # The splash or the table, not an empty screen: many colours.
  /usr/bin/python3 -c 'import sys; from PIL import Image
n = len(Image.open(sys.argv[1]).convert("RGB").getcolors(1 << 24) or [])
print(n, "colours"); sys.exit(0 if n > 50 else 1)' "$png"
}
check "the installed game starts offscreen from the scratch root and draws a frame" offscreen
check "the installed dealsim plays" "$(dirname "$game")/dealsim" --max-deals 2 --keep 0 --threads 1 --stats

manpage() { [[ -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)" ]] && man -l "$1" | grep -q OPTIONS; }
for page in solitaire dealsim; do
  check "man $page (no warnings)" manpage "$r/share/man/man6/$page.6.gz"
done

echo "desktop: $passed passed, $failed failed"
((failed == 0))
