#!/usr/bin/env bash
# The script editor's brackets and quotes as a person types them: Tabvane.exe under Wine on a
# private X display opens runaway_script.tvd (any table whose A1 holds an expression script will
# do; it is never run here), types over A1 with real keys
#     f(x)            the ")" steps over the one the editor added
#     set_(1, 'a');   so do the quote and the bracket after it
#     g(<Backspace>   Backspace right after "(" takes the added ")" with it
# then clicks outside the editor, which stores the script, and saves with Ctrl+S. The saved A1 must hold
# exactly the three lines typed, still as an expression script.
#
#   tests/e2e/script_editor_e2e.sh path/to/Tabvane.exe
#
# Every wait is for something to appear (the window's title, the saved file) and has a deadline.
# With TABVANE_E2E_SHOT_DIR set, the screen with the open editor is saved there.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=script_editor_e2e
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_root=$(cd "$here/../.." && pwd)
source "$here/e2e_common.sh"

cp "$here/runaway_script.tvd" "$work/scripts.tvd"
cp "$here/runaway_script.tvd" "$work/as_read.tvd"
e2e_start "$work/scripts.tvd"

xdotool mousemove "$(cell_x 1)" "$(cell_y 1)" click 1
# Typing over the script cell opens its editor empty, in the expression language.
xdotool type --delay 40 'f(x)'
xdotool key Return
xdotool type --delay 40 "set_(1, 'a');"
xdotool key Return
xdotool type --delay 40 'g('
xdotool key BackSpace
shot script_editor_e2e
# A script of several lines gets a large editor over the cells: the click that stores it goes to
# a row number.
xdotool mousemove "$((left + 17))" "$(cell_y 5)" click 1
save_and_dump "$work/scripts.tvd" "$work/as_read.tvd"
python3 - "$work/dump.txt" <<'PYTHON' || { cat "$work/dump.txt" >&2; fail "A1 does not hold the script as typed"; }
import json, sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
kind, text = json.loads(lines[1])[0]
expected = "f(x)\nset_(1, 'a');\ng"
if kind != 4 or text != expected:
    print("A1 holds kind %d, %r; expected kind 4, %r" % (kind, text, expected), file=sys.stderr)
    sys.exit(1)
PYTHON
echo "script_editor_e2e: the script was stored as typed"
