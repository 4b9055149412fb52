#!/usr/bin/env bash
# The keys beside the menu items, as a person presses them: Tabvane.exe under Wine on a private X
# display, driven with real X input (xdotool). With a find and a replace text set in the replace
# dialog, Alt+A sorts the selected column ascending and replaces nothing; Alt+Shift+A then replaces
# all. Ctrl+S pressed while a cell is being edited saves the typed text. Alt+Enter in the editor
# breaks the line and the keyboard stays with the editor: the second line and Enter go into the cell.
#
#   tests/e2e/editor_keys_e2e.sh path/to/Tabvane.exe
#
# Every wait is for something to appear (a window's title, the saved file) and has a deadline.
# With TABVANE_E2E_SHOT_DIR set, the screen after the sort and with the two-line editor is saved.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=editor_keys_e2e
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

printf 'qty,fruit\n7,pear\n3,apple\n10,fig\n' >"$work/table.csv"
e2e_start "$work/table.csv"

# The file as the program saved it, compared with the rows expected (a cell may hold a line break).
saved_rows_are() {
  python3 - "$work/table.csv" "$1" <<'PYTHON'
import csv, json, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")))
rows = [[field.replace("\r\n", "\n") for field in row] for row in rows]
sys.exit(0 if rows == json.loads(sys.argv[2]) else 1)
PYTHON
}
title_has() { xdotool getwindowname "$window_id" 2>/dev/null | grep -qF "$1"; }
# A window of this title on the screen: the find dialogs stay as hidden windows once closed.
shown() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && return 0
  done
  return 1
}

# The replace dialog with "apple" to find and "X" to put in its place; Esc hides it again.
xdotool key ctrl+h
wait_until 20 shown "替换" || fail "Ctrl+H did not open the replace dialog"
xdotool type apple
xdotool key Tab
xdotool type X
xdotool key Escape
wait_until 20 eval '! shown "替换"' || fail "Esc did not close the replace dialog"

# Column A by its letter (its sum comes into the title), then Alt+A: the sort asks whether to
# expand the selection, and OK sorts the rows by quantity.
xdotool mousemove "$(cell_x 1)" $((top + 10)) click 1
wait_until 20 title_has "求和=20" || fail "column A was not selected"
xdotool key alt+a
wait_until 20 find_window "排序方案" || fail "Alt+A did not sort (no question about the selection)"
xdotool key Return
wait_until 20 window_gone "排序方案" || fail "the sort question stayed open"
shot editor_keys_sorted

# Alt+Shift+A replaces all: apple becomes X.
xdotool key alt+shift+a

# B3 (pear, after the sort) typed over, and Ctrl+S while the editor is still open.
xdotool mousemove "$(cell_x 2)" "$(cell_y 3)" click 1
xdotool type kiwi
xdotool key ctrl+s
wait_until 20 saved_rows_are '[["qty","fruit"],["3","X"],["7","kiwi"],["10","fig"]]' ||
  { cat "$work/table.csv" >&2; fail "Ctrl+S in the editor did not save the sorted, replaced and typed table"; }

# B4 (fig): a first line, Alt+Enter, a second line, Enter; the next letters must not reach the menus
# ("S" would open 查找).
xdotool mousemove "$(cell_x 2)" "$(cell_y 4)" click 1
xdotool type first
xdotool key alt+Return
xdotool type second
shot editor_keys_two_lines
xdotool key Return
xdotool key ctrl+s
wait_until 20 saved_rows_are '[["qty","fruit"],["3","X"],["7","kiwi"],["10","first\nsecond"]]' ||
  { cat "$work/table.csv" >&2; fail "the cell does not hold both lines"; }
echo "editor_keys_e2e: Alt+A sorted, Alt+Shift+A replaced, Ctrl+S saved the edit, Alt+Enter broke the line"
