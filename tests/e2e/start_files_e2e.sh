#!/usr/bin/env bash
# The file named at start, as a person meets it: Tabvane.exe under Wine on a private X display is
# started with a file that does not exist (a message says so, then a new table is there), F1 asks
# for the help page where no browser can show it (a message names the page), and it is started
# with an empty file, which opens ready for typing: saved unedited it stays empty, and what is
# typed into it is saved.
#
#   tests/e2e/start_files_e2e.sh path/to/Tabvane.exe
#
# Every wait is for something to appear (a window's title, the saved file) and has a deadline.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=start_files_e2e
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# A message box (caption "Tabvane") over the main window of this title.
message_over() { find_window "$1" && find_window "Tabvane"; }

# Answers the message box with Enter and waits for it to go.
answer_message() {
  xdotool windowactivate --sync "$found_window" 2>/dev/null || true
  xdotool key --window "$found_window" Return
  wait_until 20 window_gone "Tabvane" || fail "the message box did not close"
}

# The Wine session goes, and with it the program; no journal is left to offer at the next start.
end_session() {
  WINEPREFIX=${TABVANE_WINEPREFIX:-$repo_root/build/wineprefix} wineserver -k || true
  wait "$runner" 2>/dev/null || true
  runner=""
  # shellcheck disable=SC2046
  rm -rf $(recovery_folders)
}

e2e_display

# A file that does not exist: the message, then a new table.
e2e_launch "$work/missing.csv"
wait_until 60 message_over "New - Tabvane" || fail "no message over the new table for a missing file"
shot start_files_e2e_missing
answer_message
wait_until 20 find_window "New - Tabvane" || fail "no new table after the message"
window_id=$found_window
eval "$(xdotool getwindowgeometry --shell "$window_id")"
wait_until 20 find_client || fail "the grid was not found on screen"

# F1 with no browser to show the page: a message names it. The main window has the keyboard again
# once the message is gone.
xdotool windowactivate --sync "$window_id" 2>/dev/null || true
xdotool mousemove "$(cell_x 2)" "$(cell_y 2)" click 1
xdotool key F1
if wait_until 20 message_over "New - Tabvane"; then
  shot start_files_e2e_help
  answer_message
else
  fail "F1 showed no message although nothing could show the help page"
fi
end_session

# An empty file: named in the title, saved unedited it stays empty, then typing is saved.
: >"$work/empty.csv"
e2e_launch "$work/empty.csv"
e2e_wait_for_table "$work/empty.csv"
modified() { stat -c %.9Y "$work/empty.csv"; }
before=$(modified)
xdotool mousemove "$(cell_x 1)" "$(cell_y 1)" click 1
xdotool key ctrl+s
saved_again() { [ "$(modified)" != "$before" ]; }
wait_until 20 saved_again || fail "Ctrl+S did not save the empty file"
[ ! -s "$work/empty.csv" ] || fail "the empty file saved unedited is no longer empty"
xdotool mousemove "$(cell_x 2)" "$(cell_y 2)" click 1
xdotool type --delay 50 xyz
xdotool key Return
xdotool key ctrl+s
holds_typed() { grep -q xyz "$work/empty.csv"; }
wait_until 20 holds_typed || fail "what was typed into the empty file was not saved"
shot start_files_e2e_empty
echo "start_files_e2e: a missing file is told, help names its page, an empty file takes typing"
