#!/usr/bin/env bash
# A script that never ends can be stopped, as a person does it: Tabvane.exe under Wine on a private
# X display opens runaway_script.tvd, whose A1 is the expression script
#     set(1, 2, 5); var i := 0; while (i >= 0) { i += 1; }
# F5 runs it: the progress bar with its Stop button comes up while the loop runs, and the grid shows
# B1 as the script wrote it. Esc must take the bar away within a second, and Ctrl+S must then save
# the table with what the script wrote (B1 = 5).
#
#   tests/e2e/script_stop_e2e.sh path/to/Tabvane.exe
#
# Every wait is for something to appear (the window's title, the bar, the saved file) and has a
# deadline. With TABVANE_E2E_SHOT_DIR set, the screen with the bar is saved there.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=script_stop_e2e
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_root=$(cd "$here/../.." && pwd)
source "$here/e2e_common.sh"

# How soon the window must answer once Esc is pressed.
stop_bound_ms=1000

cp "$here/runaway_script.tvd" "$work/runaway.tvd"
cp "$here/runaway_script.tvd" "$work/as_read.tvd"
e2e_start "$work/runaway.tvd"

# The middle of the main window, where the bar and its button show (the client area is the window
# less its frame, menu and scroll bars, so the crop leaves room around them).
crop="640x160+$((X + WIDTH / 2 - 320))+$((Y + HEIGHT / 2 - 70))"
middle() { import -window root -crop "$crop" +repage "$1"; }
# B1 (a number stands at its right edge), where the script's 5 shows once the grid repaints
# during the run.
b1="70x12+$(($(cell_x 2) - 35))+$(($(cell_y 1) - 6))"
b1_changed() {
  import -window root -crop "$b1" +repage "$work/b1_now.png" &&
    [ "$(compare -metric AE "$work/b1_now.png" "$work/b1_idle.png" null: 2>&1)" != 0 ]
}
same_middle() {
  middle "$work/middle.png" && [ "$(compare -metric AE "$work/middle.png" "$1" null: 2>&1)" = 0 ]
}
differs_from_idle() { ! same_middle "$work/idle.png"; }

xdotool mousemove "$(cell_x 3)" "$(cell_y 3)" click 1
middle "$work/idle.png"
import -window root -crop "$b1" +repage "$work/b1_idle.png"
xdotool key F5
wait_until 30 differs_from_idle || fail "no progress bar after F5"
wait_until 10 b1_changed || fail "the grid did not show B1 while the script ran"
differs_from_idle || fail "the run ended by itself"
shot script_stop_e2e_running

# Esc stops the run: the middle of the window shows the grid again.
started=$(date +%s%N)
xdotool key Escape
until same_middle "$work/idle.png"; do
  [ "$(date +%s%N)" -lt "$((started + 5000000000))" ] || fail "the progress bar is still up 5 s after Esc"
  kill -0 "$runner" 2>/dev/null || fail "the program ended"
done
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed_ms" -le "$stop_bound_ms" ] || fail "the window answered only ${elapsed_ms} ms after Esc"
shot script_stop_e2e_stopped

# The window takes input again: Ctrl+S saves the table with B1 as the script left it.
save_and_dump "$work/runaway.tvd" "$work/as_read.tvd"
python3 - "$work/dump.txt" <<'PYTHON' || { cat "$work/dump.txt" >&2; fail "the saved table does not hold B1 = 5"; }
import json, sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
first_row = json.loads(lines[1])
sys.exit(0 if first_row[1][1] == "5" else 1)
PYTHON
echo "script_stop_e2e: Esc ended the run in ${elapsed_ms} ms and the table saved"
