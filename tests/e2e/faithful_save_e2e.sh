#!/usr/bin/env bash
# Saving changes only what the user changed, as a person does it: Tabvane.exe under Wine on a
# private X display opens a semicolon file whose fields are all quoted, a cell is typed over, Ctrl+S
# saves, and the file must be the one read with exactly that field changed (still quoted, the
# separator, the other fields' spelling and the line ends as they were).
#
#   tests/e2e/faithful_save_e2e.sh path/to/Tabvane.exe
#
# Every wait is for something to appear (the window's title, the saved file) and has a deadline.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=faithful_save_e2e
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

printf '"id";"price";"note"\r\n"1";"2,50";"a"\r\n"2";"19.90";"b"\r\n' >"$work/table.csv"
printf '"id";"price";"note"\r\n"1";"2,50";"a"\r\n"2";"19.90";"xyz"\r\n' >"$work/expected.csv"
e2e_start "$work/table.csv"

# C3 holds "b": type over it, confirm, save.
xdotool mousemove "$(cell_x 3)" "$(cell_y 3)" click 1
xdotool type --delay 50 xyz
xdotool key Return
xdotool key ctrl+s

wait_until 20 cmp -s "$work/table.csv" "$work/expected.csv" || {
  od -c "$work/table.csv" >&2
  fail "the saved file is not the one read with C3 changed"
}
shot faithful_save_e2e
echo "faithful_save_e2e: only the edited field changed"
