#!/usr/bin/env bash
# Comparing two tables as a person does: Tabvane.exe under Wine on a private X display, driven with
# real X input (xdotool). Open a CSV, choose 数据 → 比较… from the menu bar, type the other file's
# name into the file dialog, compare by row number, read the summary from its message box (through
# window_text.exe, built beside the program, which prints a window's texts), then F7 twice: the
# second difference becomes the current cell, which Ctrl+C puts on the clipboard.
#
#   tests/e2e/compare_e2e.sh path/to/Tabvane.exe
#
# With TABVANE_E2E_SHOT_DIR set, the screen with the marked grid is saved there.
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or xclip is missing.
set -euo pipefail
e2e_name=compare_e2e
command -v xclip >/dev/null 2>&1 || { echo "$e2e_name: xclip is not installed" >&2; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

printf 'id,v\n1,x\n2,y\n3,z\n4,w\n' >"$work/mine.csv"
printf 'id,v\n1,x\n2,Y\n3,Z\n4,w\n5,new\n' >"$work/other.csv"
cp "$work/other.csv" "$work/other-as-written.csv"
e2e_start "$work/mine.csv"

# A top-level window whose title matches the pattern (the file dialog's title is the system's).
find_window_matching() {
  local id
  for id in $(xdotool search --name "$1" 2>/dev/null); do
    found_window=$id
    return 0
  done
  return 1
}
clipboard() { xclip -o -selection clipboard 2>/dev/null | tr -d '\r'; }

# The Data menu (the fourth title of the menu bar, just above the grid); from its first item, Up
# goes round to the last ones: clear, previous, next, then 比较….
xdotool mousemove $((left + 20)) $((top - 10)) click 1
xdotool key Right Right Right Up Up Up Up Return
wait_until 20 find_window_matching '^(打开|Open)$' || fail "比较… did not ask for a file"
xdotool type --delay 20 "$(windows_path "$work/other.csv")"
xdotool key Return
wait_until 20 find_window "比较方案" || fail "no key-column dialog after the file was chosen"
# Its OK button, which has the focus: pressed as typed (a key sent to a window by its id can come
# late, after the dialog went, and move the grid's selection).
xdotool key Return
wait_until 20 window_gone "比较方案" || fail "the key-column dialog stayed open"
# The summary: rows 3 and 4 differ in column B, B has one row more.
wait_until 30 find_window "比较" || fail "no summary after the comparison"
summary="改动的行：2，增加的行：1，删除的行：0，改动的单元格：2。"
# The box's texts, read by a helper that joins the program's Wine desktop.
box_text() {
  TABVANE_WINE_TIMEOUT=30 "$repo_root/scripts/wine-run" explorer.exe /desktop=TabvaneE2E,1024x768 \
    "$(dirname "$exe")/window_text.exe" "比较" 2>/dev/null | tr -d '\r' >"$work/box.txt"
}
box_says_summary() { box_text && grep -qxF -- "$summary" "$work/box.txt"; }
wait_until 30 box_says_summary || fail "the summary box does not say \"$summary\" ($(cat "$work/box.txt"))"
# OK, pressed with the mouse: the helper's start may have taken the keyboard from the box. The box
# stands in the middle of the 1024 × 768 screen (its X window's own position is not where it is
# drawn), its button in the middle, 24 pixels above the box's bottom.
find_window "比较" || fail "the summary box went away by itself"
box_size=$(xdotool getwindowgeometry --shell "$found_window")
box_h=$(sed -n 's/^HEIGHT=//p' <<<"$box_size")
xdotool mousemove 512 $(((768 - box_h) / 2 + box_h - 24)) click 1
wait_until 20 window_gone "比较" || fail "the summary box stayed open"
shot compare_e2e
# From A1, F7 twice: B3 (y against Y), then B4 (z against Z). Each step is checked by copying
# the current cell, which also makes sure the window has taken the key before the next one.
current_cell_is() { xdotool key ctrl+c && [ "$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r\n')" = "$1" ]; }
xdotool mousemove "$(cell_x 1)" "$(cell_y 1)" click 1
wait_until 20 current_cell_is id || fail "A1 could not be chosen (clipboard: $(clipboard))"
xdotool key F7
wait_until 20 current_cell_is y || fail "the first F7 did not reach B3 (clipboard: $(clipboard))"
xdotool key F7
wait_until 20 current_cell_is z || fail "the second F7 did not reach B4 (clipboard: $(clipboard))"
cmp -s "$work/other.csv" "$work/other-as-written.csv" || fail "comparing changed the other file"
case "$(xdotool getwindowname "$window_id")" in
  \**) fail "comparing marked the table as changed" ;;
esac
echo "compare_e2e: the summary was told and F7 went to the second difference"
