#!/usr/bin/env bash
# The program on a 144-DPI screen: Tabvane.exe under Wine in a prefix of its own whose DPI is 144
# (HKCU\Control Panel\Desktop\LogPixels), on a private X display. The grid comes up 1.5 times as
# large as on a 96-DPI screen (a 30-pixel letter strip, 27-pixel rows, 111-pixel columns, a
# 51-pixel number strip), the Data menu and the table size dialog open, and a column widened by
# 45 screen pixels is saved 30 pixels wider, as a 96-DPI screen stores it.
#
#   tests/e2e/high_dpi_e2e.sh path/to/Tabvane.exe
#
# With TABVANE_E2E_SHOT_DIR set, the grid, the open menu and the dialog are saved there.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=high_dpi_e2e
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# A prefix of its own, kept between runs like the shared one: the other tests run at 96 DPI.
export TABVANE_WINEPREFIX="$repo_root/build/wineprefix-dpi144"
e2e_display
if [ ! -f "$TABVANE_WINEPREFIX/.tabvane-dpi144" ]; then
  TABVANE_WINE_TIMEOUT=60 "$repo_root/scripts/wine-run" reg.exe add 'HKCU\Control Panel\Desktop' \
    /v LogPixels /t REG_DWORD /d 144 /f >/dev/null || fail "could not set the prefix's DPI"
  touch "$TABVANE_WINEPREFIX/.tabvane-dpi144"
fi

printf 'name,qty,price,shop,note\npear,7,1.5,north,ripe\napple,3,0.8,south,\nfig,10,2.25,north,dried\nkiwi,4,0.6,east,\nplum,9,1.1,west,\n' >"$work/table.csv"
TABVANE_WINE_TIMEOUT=60 "$repo_root/scripts/wine-run" "$(dirname "$exe")/tabvane-cli.exe" convert \
  "$(windows_path "$work/table.csv")" "$(windows_path "$work")\\table.tvd" >/dev/null 2>&1 ||
  fail "tabvane-cli could not write the native table"
cp "$work/table.tvd" "$work/as_read.tvd"
e2e_launch "$work/table.tvd"
shown="$(windows_path "$work/table.tvd")"
wait_until 60 find_table_window "$shown" || fail "no window titled \"$shown [...] - Tabvane\""
window_id=$found_window
eval "$(xdotool getwindowgeometry --shell "$window_id")"

# The grid's client area: the letter strip's light top edge over column C (A is the current
# cell's, highlighted), and left of it the number of row 3.
find_client 300 160 80 || fail "the grid was not found on screen (window at $X,$Y)"
shot high_dpi_grid

# The grid lines (RGB 158,182,206) down column C and along row 3 from the client's edges: the
# strips' edges and the lines between rows and between columns.
lines_at_scale() {
  on_screen '
left, top = args
line = (158, 182, 206)
x = left + 51 + 111 + 111 + 40
ys = [y - top for y in range(top, top + 160) if near(rgb(x, y), line)]
y = top + 30 + 27 * 2 + 10
xs = [x - left for x in range(left + 52, left + 600) if near(rgb(x, y), line)]
print("rows", ys[:4], "columns", xs[:3], file=sys.stderr)
sys.exit(0 if ys[:4] == [30, 57, 84, 111] and xs[:3] == [162, 273, 384] else 1)
' "$left" "$top"
}
wait_until 20 lines_at_scale || fail "the grid is not drawn 1.5 times as large"

# The Data menu: its title is the fourth of the menu bar, above the client area.
xdotool mousemove $((left + 30)) $((top - 12)) click 1
xdotool key Right Right Right
# The menu is open once its first item shows highlighted (the system's RGB 50,150,250) below the
# menu bar, over the grid.
menu_open() {
  on_screen '
left, top = args
sys.exit(0 if any(near(rgb(x, y), (50, 150, 250), 8) for y in range(top + 4, top + 40, 2)
                  for x in range(left + 150, left + 500, 4)) else 1)
' "$left" "$top"
}
wait_until 20 menu_open || fail "the Data menu did not open"
shot high_dpi_menu
xdotool key Escape Escape

# The table size dialog (Ctrl+Alt+R).
xdotool key --window "$window_id" ctrl+alt+r
wait_until 20 find_window "设置表格行列数" || fail "Ctrl+Alt+R did not open the table size dialog"
dialog=$found_window
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DIALOG_/')"
shot high_dpi_dialog
# 184 × 77 dialog units of 9-point text: far wider and higher than at 96 DPI (about 276 × 140).
[ "$DIALOG_WIDTH" -ge 380 ] && [ "$DIALOG_HEIGHT" -ge 180 ] ||
  fail "the table size dialog is ${DIALOG_WIDTH}x${DIALOG_HEIGHT}, not scaled"
send_keys_to "设置表格行列数" Escape || fail "the dialog took no keys"
wait_until 20 window_gone "设置表格行列数" || fail "Escape did not close the dialog"

# Column A's right border, dragged 45 screen pixels to the right, then saved as a native table.
border_x=$((left + 162)) border_y=$((top + 15))
xdotool mousemove "$border_x" "$border_y" mousedown 1 mousemove $((border_x + 20)) "$border_y" \
  mousemove $((border_x + 45)) "$border_y" mouseup 1
xdotool key --window "$window_id" ctrl+s
wait_until 20 bash -c '! cmp -s "$1" "$2"' _ "$work/table.tvd" "$work/as_read.tvd" || fail "Ctrl+S did not save the table"
# The system row's record of column A (after the 496-byte header and the corner's 10-byte record):
# an integer, the width in 96-DPI pixels.
python3 - "$work/table.tvd" <<'PY' || fail "the saved width is not 74 + 45 / 1.5 = 104"
import struct, sys
data = open(sys.argv[1], "rb").read()
kind, _flag, width = struct.unpack_from("<BBq", data, 496 + 10)
print("column A saved as kind", kind, "width", width, file=sys.stderr)
sys.exit(0 if (kind, width) == (1, 104) else 1)
PY
