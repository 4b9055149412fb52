#!/usr/bin/env bash
# Sort and filter as a person uses them: Tabvane.exe under Wine on a private X display, driven with
# real X input (xdotool). Open a CSV, select column A by its letter, sort it ascending from the Data
# menu (opened with a click on the menu bar, then the arrow keys) and answer the expand question;
# turn the filter on (Ctrl+Alt+F), click the filter button of A1, untick one value in the
# pop-up's list and press its OK button; the title's selection figures show the row hidden. Save
# with Ctrl+S and compare the file byte for byte: the rows a filter hides are still rows of the
# table, so the file holds every row, in the sorted order.
#
#   tests/e2e/data_commands_e2e.sh path/to/Tabvane.exe
#
# With TABVANE_E2E_SHOT_DIR set, the screen with the pop-up and after the filter is saved there.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=data_commands_e2e
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

printf 'qty,fruit\n7,pear\n3,apple\n10,fig\n3,kiwi\n5,plum\n' >"$work/table.csv"
printf 'qty,fruit\n3,apple\n3,kiwi\n5,plum\n7,pear\n10,fig\n' >"$work/expected.csv"
e2e_start "$work/table.csv"

# The Data menu: a click on the first title of the menu bar (just above the grid), then three
# steps right; its first item is then highlighted.
open_data_menu() {
  xdotool mousemove $((left + 20)) $((top - 10)) click 1
  xdotool key Right Right Right
}
select_column_a() { xdotool mousemove "$(cell_x 1)" $((top + 10)) click 1; }

# The whole of column A: 3+3+5+7+10, and the header's text counted but not averaged.
select_column_a
wait_until 20 find_window "$main_title ( 求和=28 平均=5.6 计数=6 )" || fail "column A was not selected"

# Sort ascending: the Data menu's fourth item (the arrow keys skip the separator). One column is
# selected, so the program asks whether to expand the selection; OK keeps the offered expand.
open_data_menu
xdotool key Down Down Return
wait_until 20 find_window "排序方案" || fail "the sort did not ask about expanding the selection"
xdotool key Return
wait_until 20 window_gone "排序方案" || fail "the expand question stayed open"

# Filter on, for the selection: column A again (the sort may have widened it to the table), chosen
# once the window answers again (its title shows the figures), then Ctrl+Alt+F. A1 gets a filter
# button in its bottom right corner.
# The sorted table has unsaved changes: a "*" before the name.
select_column_a
wait_until 20 find_window "*$main_title ( 求和=28 平均=5.6 计数=6 )" || fail "column A was not selected after the sort"
xdotool key ctrl+alt+f

# The pop-up has no title: it is found by the grey frame it draws around itself, a grey line at
# least 150 pixels long at its top below the header row. Sets pleft, ptop, pright, pbottom.
find_popup() {
  local found
  found=$(on_screen '
y0 = args[0]
grey = (204, 204, 204)
for y in range(y0, height):
    run = 0
    for x in range(width):
        run = run + 1 if rgb(x, y) == grey else 0
        if run >= 150:
            left = x - run + 1
            right = left
            while right + 1 < width and rgb(right + 1, y) == grey:
                right += 1
            bottom = y + 1
            while bottom + 1 < height and rgb(left, bottom + 1) == grey:
                bottom += 1
            if bottom - y < 100:
                break
            print(left, y, right, bottom)
            sys.exit(0)
sys.exit(1)
' $((top + 38))) || return 1
  read -r pleft ptop pright pbottom <<<"$found"
}
popup_gone() { ! find_popup; }

# The button is drawn once the filter is on: until the pop-up shows, a click lands on A1 itself,
# which does no harm, so the click is repeated a few times.
click_filter_button() {
  xdotool mousemove $((left + 34 + 74 - 9)) "$(cell_y 1)" click 1
  wait_until 8 find_popup
}
opened=""
for attempt in 1 2 3; do
  if click_filter_button; then opened=yes; break; fi
done
[ -n "$opened" ] || fail "no filter pop-up under A1"
shot data_commands_popup

# The value list sits 6 pixels from the pop-up's left and 35 below its top (plus its border); its
# items are 16 pixels high, the check box 3 pixels into each: select-all, then 3, 5, 7, 10.
# Untick 7, then press OK, which lies at (58 + 25, 251 + 7) of the pop-up's 164 × 276 dialog units.
xdotool mousemove $((pleft + 6 + 1 + 3 + 8)) $((ptop + 35 + 1 + 16 * 3 + 8)) click 1
xdotool mousemove $((pleft + (pright - pleft + 1) * 83 / 164)) $((ptop + (pbottom - ptop + 1) * 258 / 276)) click 1
wait_until 20 popup_gone || fail "the filter pop-up stayed open"

# The row of 7 is hidden now: column A's figures leave it out.
select_column_a
wait_until 20 find_window "*$main_title ( 求和=21 平均=5.25 计数=5 )" || fail "the filter did not hide the row of 7"
shot data_commands_filtered

xdotool key ctrl+s
saved_as_expected() { cmp -s "$work/table.csv" "$work/expected.csv"; }
wait_until 20 saved_as_expected || { od -c "$work/table.csv" >&2; fail "the saved file is not the sorted table"; }
echo "data_commands_e2e: sorted, filtered and saved"
