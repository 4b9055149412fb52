#!/usr/bin/env bash
# The column profile as a person opens it: Tabvane.exe under Wine on a private X display, driven
# with real X input (xdotool). Open a CSV, click a cell of column A, choose 列概况 from the Data menu
# (a click on the menu bar, then the arrow keys) and see the profile window draw its histogram
# bars; Escape closes it. Then the same from the grid's pop-up menu over column B, whose texts give a
# bar chart.
#
#   tests/e2e/column_profile_e2e.sh path/to/Tabvane.exe
#
# With TABVANE_E2E_SHOT_DIR set, the screen with each profile window is saved there.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=column_profile_e2e
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

printf 'qty,fruit\n7,pear\n3,apple\n10,fig\n3,kiwi\n5,pear\n12,pear\n1,fig\n' >"$work/table.csv"
e2e_start "$work/table.csv"

# The bars are drawn in one blue: the window is up and painted once some of it is on screen.
bars_drawn() { on_screen 'sys.exit(0 if any(rgb(x, y) == (79, 129, 189) for y in range(0, height, 2) for x in range(0, width, 2)) else 1)'; }

# Data menu: the first title of the menu bar, three steps right, then down past filter, delete
# duplicates and the three sorts (the arrow keys skip the separators).
xdotool mousemove "$(cell_x 1)" "$(cell_y 3)" click 1
xdotool mousemove $((left + 20)) $((top - 10)) click 1
xdotool key Right Right Right Down Down Down Down Down Return
wait_until 20 find_window "列概况" || fail "the Data menu did not open the column profile"
wait_until 20 bars_drawn || fail "the profile window drew no bars"
shot column_profile_numbers
xdotool key Escape
wait_until 20 window_gone "列概况" || fail "Escape did not close the profile window"

# The grid's pop-up menu over column B: Down first highlights copy; 列概况 is the ninth item (the
# arrow keys skip the separators), right after the filter.
xdotool mousemove "$(cell_x 2)" "$(cell_y 3)" click 1 click 3
xdotool key Down Down Down Down Down Down Down Down Down Return
wait_until 20 find_window "列概况" || fail "the pop-up menu did not open the column profile"
wait_until 20 bars_drawn || fail "the profile window drew no bar chart"
shot column_profile_texts
xdotool key Return
wait_until 20 window_gone "列概况" || fail "OK did not close the profile window"
echo "column_profile_e2e: opened from the Data menu and the pop-up menu, drawn and closed"
