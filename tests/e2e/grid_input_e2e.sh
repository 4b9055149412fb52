#!/usr/bin/env bash
# The grid as a person uses it: Tabvane.exe under Wine on a private X display, driven with real X
# input (xdotool): open a CSV, click a cell, drag a selection, copy, click another cell, paste, save;
# then the saved file must hold the pasted cells.
#
#   tests/e2e/grid_input_e2e.sh path/to/Tabvane.exe
#
# Every wait is for something to appear (the window's title, the saved file) and has a deadline.
# With TABVANE_E2E_SHOT_DIR set, the screen with the selection is saved there.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
exe=$(realpath "$1")
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "grid_input_e2e: $tool is not installed" >&2; exit 77; }
done

work=$(mktemp -d)
xvfb=""
runner=""
finish() {
  if [ -n "$runner" ]; then
    kill -TERM "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "grid_input_e2e: $*" >&2
  import -window root "$work/failed.png" 2>/dev/null && cp "$work/failed.png" "${TMPDIR:-/tmp}/grid_input_e2e_failed.png" || true
  exit 1
}

# Polls until the command succeeds; false after the given number of seconds.
wait_until() {
  local seconds=$1
  shift
  local deadline=$(($(date +%s) + seconds))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    "$@" && return 0
    kill -0 "$runner" 2>/dev/null || return 1
    sleep 0.2
  done
  "$@"
}

printf 'a,b,c,d,e\n1,2,3,,\n4,5,6,,\n' >"$work/table.csv"
winpath="Z:$(realpath "$work/table.csv" | sed 's|/|\\|g')"
title="$winpath - Tabvane"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"
unset TABVANE_NEED_DISPLAY

"$repo_root/scripts/wine-run" --prepare
TABVANE_WINE_TIMEOUT=90 "$repo_root/scripts/wine-run" explorer.exe /desktop=TabvaneE2E,1024x768 "$exe" "$winpath" &
runner=$!

window_id=""
find_window() {
  local id
  for id in $(xdotool search --name ' - Tabvane' 2>/dev/null); do
    if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
      window_id=$id
      return 0
    fi
  done
  return 1
}
wait_until 60 find_window "$title" || fail "no window titled \"$title\""

# Where the client area begins on the screen: the letter strip's light top edge (RGB 249,252,253) over
# column C (A is the current cell's, highlighted), and left of it row 2's number (RGB 228,236,247).
eval "$(xdotool getwindowgeometry --shell "$window_id")"
find_client() {
  import -window root "$work/screen.png"
  local found
  found=$(convert "$work/screen.png" -depth 8 ppm:- | python3 -c '
import re, sys
data = sys.stdin.buffer.read()
header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+\d+\s", data)
width, height, pixels = int(header[1]), int(header[2]), data[header.end():]
def rgb(x, y):
    i = 3 * (y * width + x)
    return tuple(pixels[i:i + 3])
def near(c, want):
    return all(abs(a - b) <= 2 for a, b in zip(c, want))
wx, wy = int(sys.argv[1]), int(sys.argv[2])
for y in range(wy, min(wy + 120, height)):
    if near(rgb(wx + 216, y), (249, 252, 253)):
        for x in range(wx, wx + 40):
            if near(rgb(x, y + 50), (228, 236, 247)):
                print(x, y)
                sys.exit(0)
sys.exit(1)
' "$X" "$Y") || return 1
  read -r left top <<<"$found"
}
top=""
left=""
wait_until 20 find_client || fail "the grid was not found on screen (window at $X,$Y)"

# Client pixels of a cell's middle: columns are 74 wide after a 34-pixel number strip, rows 18 high
# below a 20-pixel letter strip.
cell_x() { echo $((left + 34 + 74 * ($1 - 1) + 37)); }
cell_y() { echo $((top + 20 + 18 * ($1 - 1) + 9)); }

# Row 2 holds 1,2,3 and row 3 4,5,6 with D and E empty: select A2:B3 by dragging, copy, paste at
# D2, save.
# A click on C3 first: a second press at the same place would be a double click.
xdotool mousemove "$(cell_x 3)" "$(cell_y 3)" click 1
xdotool mousemove "$(cell_x 1)" "$(cell_y 2)" mousedown 1
xdotool mousemove "$(cell_x 2)" "$(cell_y 2)"
xdotool mousemove "$(cell_x 2)" "$(cell_y 3)"
xdotool mouseup 1
# The figures of the selection 1, 2, 4, 5 come into the title.
wait_until 20 find_window "$title ( 求和=12 平均=3 计数=4 )" || fail "no selection figures in the title"
if [ -n "${TABVANE_E2E_SHOT_DIR:-}" ]; then import -window root "$TABVANE_E2E_SHOT_DIR/grid_input_e2e.png"; fi
xdotool key ctrl+c
xdotool mousemove "$(cell_x 4)" "$(cell_y 2)" click 1
xdotool key ctrl+v
xdotool key ctrl+s

saved_as_expected() {
  python3 - "$work/table.csv" <<'EOF'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")))
ok = (len(rows) >= 3 and rows[0][:3] == ["a", "b", "c"] and rows[1][:5] == ["1", "2", "3", "1", "2"]
      and rows[2][:5] == ["4", "5", "6", "4", "5"])
sys.exit(0 if ok else 1)
EOF
}
wait_until 20 saved_as_expected || { cat "$work/table.csv" >&2; fail "the saved file does not hold the pasted cells"; }
echo "grid_input_e2e: the pasted cells were saved"
