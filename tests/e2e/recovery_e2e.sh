#!/usr/bin/env bash
# Unsaved edits survive the program's death, as a person meets it: Tabvane.exe under Wine on a
# private X display opens a file, two cells are typed over, and the Wine session is killed as a
# crash or a power cut would end it. Started again on the same file, the program asks whether to
# restore the edits; Enter takes the default (yes), Ctrl+S saves, and the file must hold the edits.
#
#   tests/e2e/recovery_e2e.sh path/to/Tabvane.exe
#
# Every wait is for something to appear (the journal's bytes, a window's title, the saved file)
# and has a deadline. Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=recovery_e2e
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

printf 'id,name\r\n1,a\r\n2,b\r\n' >"$work/table.csv"
printf 'id,name\r\n1,kept\r\n42,b\r\n' >"$work/expected.csv"
e2e_start "$work/table.csv"

xdotool mousemove "$(cell_x 2)" "$(cell_y 2)" click 1
xdotool type --delay 50 kept
xdotool key Return
xdotool mousemove "$(cell_x 1)" "$(cell_y 3)" click 1
xdotool type --delay 50 42
xdotool key Return

# Both edits are on disk once the journal holds the second one (its cells are UTF-16 texts, numbers
# are their eight bytes).
journal_holds_edits() {
  # shellcheck disable=SC2046
  python3 - $(recovery_folders) <<'PY'
import glob, struct, sys
blob = b"".join(open(f, "rb").read() for d in sys.argv[1:] for f in glob.glob(d + "/*.tvj"))
sys.exit(0 if "kept".encode("utf-16-le") in blob and struct.pack("<q", 42) in blob else 1)
PY
}
wait_until 10 journal_holds_edits || fail "the journal does not hold both edits"
shot recovery_e2e_before_kill

WINEPREFIX=${TABVANE_WINEPREFIX:-$repo_root/build/wineprefix} wineserver -k || true
wait "$runner" 2>/dev/null || true
runner=""
[ "$(cat "$work/table.csv")" = "$(printf 'id,name\r\n1,a\r\n2,b\r\n')" ] || fail "the file changed before any save"

e2e_launch "$work/table.csv"
wait_until 60 find_window "恢复未保存的编辑" || fail "no question about the unsaved edits"
shot recovery_e2e_question
send_keys_to "恢复未保存的编辑" Return || fail "the question took no keys"
wait_until 20 window_gone "恢复未保存的编辑" || fail "the question did not go away"
# The restored edits are not saved yet: the title marks them.
e2e_wait_for_table "$work/table.csv" "*"
xdotool key ctrl+s
wait_until 20 cmp -s "$work/table.csv" "$work/expected.csv" || {
  od -c "$work/table.csv" >&2
  fail "the saved file does not hold the restored edits"
}
# shellcheck disable=SC2046
wait_until 10 bash -c '! ls "$@"/*.tvj >/dev/null 2>&1' _ $(recovery_folders) || fail "a journal is left after the save"
shot recovery_e2e_saved
echo "recovery_e2e: the edits came back after the kill and were saved"
