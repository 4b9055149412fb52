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
e2e_name=grid_input_e2e
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

printf 'a,b,c,d,e\n1,2,3,,\n4,5,6,,\n' >"$work/table.csv"
e2e_start "$work/table.csv"

# Row 2 holds 1,2,3 and row 3 4,5,6 with D and E empty: select A2:B3 by dragging, copy, paste at
# D2, save.
# A click on C3 first: a second press at the same place would be a double click.
xdotool mousemove "$(cell_x 3)" "$(cell_y 3)" click 1
xdotool mousemove "$(cell_x 1)" "$(cell_y 2)" mousedown 1
xdotool mousemove "$(cell_x 2)" "$(cell_y 2)"
xdotool mousemove "$(cell_x 2)" "$(cell_y 3)"
xdotool mouseup 1
# The figures of the selection 1, 2, 4, 5 come into the title.
wait_until 20 find_window "$main_title ( 求和=12 平均=3 计数=4 )" || fail "no selection figures in the title"
shot grid_input_e2e
xdotool key ctrl+c
xdotool mousemove "$(cell_x 4)" "$(cell_y 2)" click 1
xdotool key ctrl+v
xdotool key ctrl+s

saved_as_expected() {
  python3 - "$work/table.csv" <<'PYTHON'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")))
ok = (len(rows) >= 3 and rows[0][:3] == ["a", "b", "c"] and rows[1][:5] == ["1", "2", "3", "1", "2"]
      and rows[2][:5] == ["4", "5", "6", "4", "5"])
sys.exit(0 if ok else 1)
PYTHON
}
wait_until 20 saved_as_expected || { cat "$work/table.csv" >&2; fail "the saved file does not hold the pasted cells"; }
echo "grid_input_e2e: the pasted cells were saved"
