#!/usr/bin/env bash
# The English interface: with an English Unix locale Wine reports an English Windows interface
# language, and the program shows its English menus, dialogs and texts. The title names the
# separator in English and the selection's figures are English; the Data menu, opened from the menu
# bar, sorts through the English sort question; the File menu's English access key P opens the
# paged-open dialog by its English title. (Every other end-to-end check runs in the default
# locale, where the program shows its Chinese texts.)
#
#   tests/e2e/english_interface_e2e.sh path/to/Tabvane.exe
#
# With TABVANE_E2E_SHOT_DIR set, the screen with the open Data menu and with the sort question is
# saved there. Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=english_interface_e2e
# (this shell need not have the locale: scripts/wine-run builds it for Wine)
{ export LANG=en_US.UTF-8; unset LC_ALL LC_MESSAGES; } 2>/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

printf 'qty,fruit\n7,pear\n3,apple\n' >"$work/table.csv"
e2e_start "$work/table.csv"
case "$main_title" in
  *", comma, LF] - Tabvane") ;;
  *) fail "the title does not name the format in English: $main_title" ;;
esac

# Column A by its letter: 7 + 3, the header's text counted but not averaged.
xdotool mousemove "$(cell_x 1)" $((top + 10)) click 1
wait_until 20 find_window "$main_title ( Sum=10 Average=5 Count=3 )" || fail "no English figures for column A"

# The Data menu: a click on the menu bar's first title, then three steps right. The open menu shows
# its highlighted first item: a run of the highlight colour below the menu bar.
xdotool mousemove $((left + 20)) $((top - 10)) click 1
xdotool key Right Right Right
menu_open() {
  on_screen '
wx, wy = args
for y in range(wy, min(wy + 80, height)):
    run = 0
    for x in range(wx, min(wx + 400, width)):
        r, g, b = rgb(x, y)
        run = run + 1 if b > 150 and r < 120 else 0
        if run >= 80:
            sys.exit(0)
sys.exit(1)
' "$left" "$top"
}
wait_until 20 menu_open || fail "the Data menu did not open"
shot english_menu
# Sort Ascending, the fourth item (the arrow keys skip the separator): one column is selected, so
# the program asks in English whether to expand the selection.
xdotool key Down Down Return
wait_until 20 find_window "Sort Warning" || fail "no English sort question"
shot english_dialog
send_keys_to "Sort Warning" Return || fail "the sort question could not be answered"
wait_until 20 window_gone "Sort Warning" || fail "the sort question stayed open"

# File > Open in Pages by the English menu's access keys (the Chinese menu gives P to nothing).
wait_until 20 find_window "*$main_title ( Sum=10 Average=5 Count=3 )" || fail "the sort did not mark the table changed"
xdotool key alt+f p
wait_until 20 find_window "Open in Pages" || fail "Alt+F, P did not open the English paged-open dialog"
send_keys_to "Open in Pages" Escape || fail "the paged-open dialog could not be closed"
wait_until 20 window_gone "Open in Pages" || fail "the paged-open dialog stayed open"
echo "$e2e_name: passed"
