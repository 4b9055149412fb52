#!/usr/bin/env bash
# The keyboard's spreadsheet habits with real X keys (xdotool) on Tabvane.exe under Wine: Ctrl+arrows
# jump to the edge of the data, Shift+arrows stretch the block, the title's figures follow the keys;
# an edit puts a "*" before the name in the title and undo takes it away again.
#
#   tests/e2e/grid_keys_e2e.sh path/to/Tabvane.exe
#
# With TABVANE_E2E_SHOT_DIR set, the screen is saved there with the table modified (a long text
# running on into empty cells, a cell of two lines in a taller row) and after the undo.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=grid_keys_e2e
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# Five columns, D and E empty. Row 3 is blank, A4 holds 7 after it; row 5 a long text with empty
# cells to its right, row 6 two lines.
printf '1,2,3,,\n4,5,6,,\n,,,,\n7,,,,\na long text that runs on over the empty cells,,,,\n"two\nlines",,,,\n' \
  >"$work/table.csv"
e2e_start "$work/table.csv"

# A top-level window titled with these figures after the prefix, whatever the average (which
# depends on how empty cells count).
figures_shown() {
  local id
  for id in $(xdotool search --name . 2>/dev/null); do
    case "$(xdotool getwindowname "$id" 2>/dev/null)" in
      "$1 ( 求和=$2 平均="*" 计数=$3 )") return 0 ;;
    esac
  done
  return 1
}

# From A1: Ctrl+Right to C1, the end of the numbers; Ctrl+Shift+Down stretches down to C2, the last
# number before the blank row; two Shift+Left take in A and B.
xdotool mousemove "$(cell_x 1)" "$(cell_y 1)" click 1
xdotool key ctrl+Right ctrl+shift+Down
wait_until 20 find_window "$main_title ( 求和=9 平均=4.5 计数=2 )" || fail "Ctrl+Shift+Down did not select C1:C2"
xdotool key shift+Left shift+Left
wait_until 20 find_window "$main_title ( 求和=21 平均=3.5 计数=6 )" || fail "Shift+Left did not stretch to A1:C2"

# From A2, Ctrl+Down jumps over the blank row to A4; Ctrl+Shift+Up then selects A2:A4 (4, the
# blank and 7).
xdotool mousemove "$(cell_x 1)" "$(cell_y 2)" click 1
xdotool key ctrl+Down ctrl+shift+Up
wait_until 20 figures_shown "$main_title" 11 3 || fail "Ctrl+Down did not jump to A4"

# An edit marks the title, undo back to the file's table takes the mark away.
xdotool mousemove "$(cell_x 4)" "$(cell_y 1)" click 1
xdotool type x
xdotool key Return
wait_until 20 find_window "*$main_title" || fail "no * in the title after an edit"
# Row 6 made taller by dragging its lower border in the row numbers: both of its lines show. Then
# Shift+Right over the empty D2:E2, whose figures in the title tell that the drag is done.
border_y=$((top + 20 + 18 * 6))
xdotool mousemove $((left + 10)) "$border_y" mousedown 1
xdotool mousemove $((left + 10)) $((border_y + 10))
xdotool mousemove $((left + 10)) $((border_y + 20))
xdotool mouseup 1
xdotool key shift+Right
wait_until 20 figures_shown "*$main_title" 0 2 || fail "Shift+Right did not stretch to D2:E2"
shot grid_keys_e2e_modified
# The figures stay while only the mark changes.
xdotool key ctrl+z ctrl+z
wait_until 20 figures_shown "$main_title" 0 2 || fail "the * stayed in the title after undoing every edit"
shot grid_keys_e2e_undone
echo "grid_keys_e2e: jumps, stretches and the title's mark work"
