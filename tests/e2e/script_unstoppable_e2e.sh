#!/usr/bin/env bash
# A C script that a stop cannot reach, as a person meets it: Tabvane.exe under Wine on a private X
# display opens unstoppable_script.tvd, whose A1 is the C script
#     int main(void) { for (;;) {} return 0; }
# F5 runs it and Esc asks it to stop; compiled C can be ended only at a call of a table function,
# and this loop makes none. A few seconds later the program must ask "脚本没有响应"; answering No
# (keep a recovery copy and end) must end the program, leaving the file as it was and a recovery
# copy that the next start offers.
#
#   tests/e2e/script_unstoppable_e2e.sh path/to/Tabvane.exe
#
# Every wait is for something to appear or go away (a window's title, the bar) and has a deadline.
# With TABVANE_E2E_SHOT_DIR set, the screen with the question is saved there.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=script_unstoppable_e2e
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e_common.sh"

question_title="脚本没有响应"

cp "$here/unstoppable_script.tvd" "$work/unstoppable.tvd"
e2e_start "$work/unstoppable.tvd"

crop="640x160+$((X + WIDTH / 2 - 320))+$((Y + HEIGHT / 2 - 70))"
middle() { import -window root -crop "$crop" +repage "$1"; }
differs_from_idle() {
  middle "$work/middle.png" && [ "$(compare -metric AE "$work/middle.png" "$work/idle.png" null: 2>&1)" != 0 ]
}

xdotool mousemove "$(cell_x 3)" "$(cell_y 3)" click 1
middle "$work/idle.png"
xdotool key F5
wait_until 30 differs_from_idle || fail "no progress bar after F5"
xdotool key Escape

# The question comes once the grace period after the stop is over (seconds, not a minute).
wait_until 30 find_window "$question_title" || fail "no question \"$question_title\" after the stop"
shot script_unstoppable_e2e_question
# The box's buttons are Yes (wait on, the default) and No; Tab moves to No.
xdotool key Tab Return
wait_until 30 window_gone "$main_title" || fail "the program is still there after the answer No"
cmp -s "$work/unstoppable.tvd" "$here/unstoppable_script.tvd" || fail "the table's file changed"

# The recovery copy: a journal whose start is the table as it was when the program ended.
# shellcheck disable=SC2046
ls $(recovery_folders)/*.tvj $(recovery_folders)/*.tvj.tvd >/dev/null 2>&1 || fail "no recovery copy was kept"
wait "$runner" 2>/dev/null || true
e2e_launch "$work/unstoppable.tvd"
wait_until 60 find_window "恢复未保存的编辑" || fail "the next start does not offer the recovery copy"
# No: the copy goes. Return's key-down answers the box, which can be gone before its key-up is
# sent: xdotool then reports a bad window although the keys arrived, as the box's going shows.
find_window "恢复未保存的编辑" || fail "the recovery question went before it was answered"
xdotool key --window "$found_window" Tab Return 2>/dev/null || true
wait_until 10 window_gone "恢复未保存的编辑" || fail "the recovery question took no keys"
e2e_wait_for_table "$work/unstoppable.tvd"
# shellcheck disable=SC2046
wait_until 10 bash -c '! ls "$@"/*.tvj* >/dev/null 2>&1' _ $(recovery_folders) || fail "the recovery copy is still there"
echo "script_unstoppable_e2e: the question came, No ended the program, and its recovery copy was offered"
