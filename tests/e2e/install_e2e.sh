#!/usr/bin/env bash
# The installer as a user meets it, in a Wine prefix of its own: the package built by
# scripts/make-dist installs quietly, the installed program opens a table, a .tvd file opens through
# its association, and a quiet uninstall leaves no file and no registry entry of the package behind
# (the user's own files stay).
#
#   tests/e2e/install_e2e.sh path/to/Tabvane.exe VERSION
#
# Every wait is for something to appear (a window's title) and has a deadline. Exit 77 (skipped)
# when wixl, Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
e2e_name=install_e2e
command -v wixl >/dev/null 2>&1 || { echo "$e2e_name: wixl is not installed" >&2; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
version=$2

export TABVANE_WINEPREFIX="$work/prefix"
wine_run() { TABVANE_WINE_TIMEOUT=60 "$repo_root/scripts/wine-run" "$@" </dev/null; }
# The prefix goes with the test: its Wine session ends first.
install_finish() {
  WINEPREFIX=$TABVANE_WINEPREFIX wineserver -k 2>/dev/null || true
  e2e_finish
}
trap install_finish EXIT

"$repo_root/scripts/make-dist" "$(dirname "$exe")" "$version" "$work/dist" >/dev/null ||
  fail "make-dist did not build the package"
msi="$work/dist/Tabvane-$version-x64.msi"
[ -f "$work/dist/Tabvane-$version-x64.zip" ] || fail "make-dist wrote no portable archive"

e2e_display  # creates the prefix
# The user's profile: the folder of users/ that is not Public.
profile=$(find "$TABVANE_WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
installed="$profile/AppData/Local/Programs/Tabvane"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tabvane.lnk"

wine_run msiexec /i "$(windows_path "$msi")" /qn || fail "the quiet install failed"
for file in Tabvane.exe tabvane-cli.exe TabvaneHelp.html TabvaneHelp.en.html plugin/tcc/libtcc.dll plugin/tcc/include/tabvane.h; do
  [ -f "$installed/$file" ] || fail "the install lacks $file"
done
[ -f "$shortcut" ] || fail "the install made no Start-menu shortcut"
[ "$(wine_run "$installed/tabvane-cli.exe" --version | tr -d '\r')" = "tabvane-cli $version" ] ||
  fail "the installed tabvane-cli does not give its version"

# The user's files, outside the install folder: they must outlive the uninstall.
printf 'name,qty\nwidget,3\n' >"$work/table.csv"
wine_run "$installed/tabvane-cli.exe" convert "$(windows_path "$work/table.csv")" \
  "$(windows_path "$work/table.tvd")" 2>/dev/null || fail "the installed tabvane-cli could not write a .tvd"

# The installed program, started on the CSV.
exe="$installed/Tabvane.exe"
e2e_launch "$work/table.csv"
e2e_wait_for_table "$work/table.csv"
shot install_e2e_installed

# The .tvd through its association, as the shell opens it: the open command of the type that .tvd
# names. Windows finds these per-user classes through HKEY_CLASSES_ROOT; Wine's shell does not look
# there (its `start` only reads the machine's classes), so the command is read and run here.
reg_default() {  # the default value of a key, as `reg query` prints it ("(Default)" in Wine's language)
  wine_run reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *([^)]*) *REG_SZ *//p'
}
prog_id=$(reg_default 'HKCU\Software\Classes\.tvd')
[ "$prog_id" = Tabvane.tvn.1.5 ] || fail ".tvd names the type \"$prog_id\""
open_command=$(reg_default "HKCU\\Software\\Classes\\$prog_id\\Shell\\Open\\Command")
program=$(sed -n 's/^"\([^"]*\)" "%1"$/\1/p' <<<"$open_command")
[ -n "$program" ] || fail "the open command of .tvd is \"$open_command\""
wine_run "$program" "$(windows_path "$work/table.tvd")" &
opened=$!
wait_until 60 find_window "$(windows_path "$work/table.tvd") - Tabvane" ||
  fail "no window for the .tvd opened through its association"
shot install_e2e_association

wine_run taskkill /f /im Tabvane.exe >/dev/null 2>&1 || true
kill -TERM "$runner" 2>/dev/null || true
wait "$runner" "$opened" 2>/dev/null || true
runner=""

wine_run msiexec /x "$(windows_path "$msi")" /qn || fail "the quiet uninstall failed"
WINEPREFIX=$TABVANE_WINEPREFIX wineserver -w  # the registry files are written when the session ends

[ ! -e "$installed" ] || fail "files are left after the uninstall: $(cd "$installed" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left after the uninstall"
[ -f "$work/table.csv" ] && [ -f "$work/table.tvd" ] || fail "the uninstall removed the user's files"
# No key or value of the package: the file types, the "Open with" entries, the uninstall entry.
left=$(grep -i -e 'Tabvane' "$TABVANE_WINEPREFIX/user.reg" "$TABVANE_WINEPREFIX/system.reg" | head -5 || true)
[ -z "$left" ] || fail "registry entries are left after the uninstall: $left"
echo "$e2e_name: passed"
