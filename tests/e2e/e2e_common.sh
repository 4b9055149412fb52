# Shared by the end-to-end scripts (sourced, not run): Tabvane.exe under Wine on a private Xvfb
# display, driven with real X input through xdotool.
#
#   e2e_name=my_check
#   source tests/e2e/e2e_common.sh   # with the script's arguments: $1 is Tabvane.exe
#   e2e_start path/to/table.csv      # window_id, X, Y, left, top and main_title are then set
#
# Every wait is for something to appear (a window's title, a colour on the screen, a saved file)
# and has a deadline. Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or python3 is missing.

for tool in Xvfb xdotool import convert python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$e2e_name: $tool is not installed" >&2; exit 77; }
done
exe=$(realpath "$1")
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

work=$(mktemp -d)
xvfb=""
runner=""
e2e_finish() {
  if [ -n "$runner" ]; then
    kill -TERM "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap e2e_finish EXIT

# Saves the screen as TABVANE_E2E_SHOT_DIR/<name>.png when that folder is given.
shot() {
  if [ -n "${TABVANE_E2E_SHOT_DIR:-}" ]; then import -window root "$TABVANE_E2E_SHOT_DIR/$1.png"; fi
}

fail() {
  echo "$e2e_name: $*" >&2
  import -window root "$work/failed.png" 2>/dev/null && cp "$work/failed.png" "${TMPDIR:-/tmp}/${e2e_name}_failed.png" || true
  exit 1
}

# Polls until the command succeeds; false after the given number of seconds or when the program ended.
wait_until() {
  local seconds=$1
  shift
  local deadline=$(($(date +%s) + seconds))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    "$@" && return 0
    kill -0 "$runner" 2>/dev/null || return 1
    sleep 0.2
  done
  "$@"
}

# The Windows path of a file, as the program shows it in its title.
windows_path() { echo "Z:$(realpath "$1" | sed 's|/|\\|g')"; }

# A top-level window whose title is exactly the given text; its id goes to found_window.
found_window=""
# The window of a table file: its title is the name, for a delimited file the format it was read
# with in brackets ("a.csv [GBK, 逗号, LF]"), then " - Tabvane". found_title receives the title.
find_table_window() {
  local id name
  for id in $(xdotool search --name . 2>/dev/null); do
    name="$(xdotool getwindowname "$id" 2>/dev/null)"
    case "$name" in
      "$1 - Tabvane" | "$1 ["*"] - Tabvane")
        found_window=$id
        found_title=$name
        return 0
        ;;
    esac
  done
  return 1
}

find_window() {
  local id
  for id in $(xdotool search --name . 2>/dev/null); do
    if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
      found_window=$id
      return 0
    fi
  done
  return 1
}
window_gone() { ! find_window "$1"; }

# Ctrl+S, a wait until the file differs from its copy as it was read, and the saved table dumped by
# tabvane-cli into $work/dump.txt (a line of figures, then one JSON row a line).
save_and_dump() {
  local file=$1 as_read=$2
  xdotool key ctrl+s
  wait_until 20 bash -c '! cmp -s "$1" "$2"' _ "$file" "$as_read" || fail "Ctrl+S did not save the table"
  TABVANE_WINE_TIMEOUT=60 "$repo_root/scripts/wine-run" "$(dirname "$exe")/tabvane-cli.exe" dump \
    "$(windows_path "$file")" >"$work/dump.txt" || fail "tabvane-cli could not read the saved table"
}

# Sends keys to the window of this title. Wine may put a new X window in place of a box it just
# showed, so a send that finds its window gone (an X error before any key went out) looks the
# title up again and tries once more. When sends to the window keep failing while it is there, the
# keys go to the focus instead: a box Wine shows is the window that has it. Deadline: 20 s.
send_keys_to() {
  local title=$1
  shift
  local deadline=$(($(date +%s) + 20)) tries=0
  while [ "$(date +%s)" -lt "$deadline" ]; do
    if find_window "$title"; then
      if xdotool key --window "$found_window" "$@" 2>"$work/send_keys.err"; then return 0; fi
      # A key's press can close the box before its release is sent, and the release then meets a
      # bad window: when the title does not come back (on a new X window), the keys arrived.
      if ! wait_until 2 find_window "$title"; then return 0; fi
      tries=$((tries + 1))
      if [ "$tries" -ge 5 ]; then
        echo "$e2e_name: keys to \"$title\" by window failed ($(head -n 1 "$work/send_keys.err")); sent to the focus" >&2
        xdotool key "$@"
        return 0
      fi
    fi
    sleep 0.2
  done
  return 1
}

# The screen as raw RGB for the python snippets: width height, then the pixels (in screen.ppm).
grab_screen() {
  import -window root "$work/screen.png" && convert "$work/screen.png" -depth 8 "$work/screen.ppm"
}

# Runs a python snippet over the screen grab; it gets rgb(x, y), near(colour, want), width, height
# and the extra arguments as integers in args.
on_screen() {
  local code=$1
  shift
  grab_screen || return 1
  python3 -c '
import re, sys
data = open(sys.argv[1], "rb").read()
header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+\d+\s", data)
width, height, pixels = int(header[1]), int(header[2]), data[header.end():]
def rgb(x, y):
    i = 3 * (y * width + x)
    return tuple(pixels[i:i + 3])
def near(c, want, tolerance=2):
    return all(abs(a - b) <= tolerance for a, b in zip(c, want))
args = [int(a) for a in sys.argv[3:]]
exec(sys.argv[2])
' "$work/screen.ppm" "$code" "$@"
}

# Where the grid's client area begins on the screen: the letter strip's light top edge
# (RGB 249,252,253) over column B (A is the current cell's, highlighted), and left of it row 2's
# number (RGB 228,236,247). At another scale, pass how far right of the window the strip is looked
# for, how far down, and how far below it the row number lies (96 DPI: 150, 120, 50).
find_client() {
  local found
  found=$(on_screen '
wx, wy, across, down, below = args
for y in range(wy, min(wy + down, height)):
    if near(rgb(wx + across, y), (249, 252, 253)):
        for x in range(wx, wx + 40):
            if near(rgb(x, y + below), (228, 236, 247)):
                print(x, y)
                sys.exit(0)
sys.exit(1)
' "$X" "$Y" "${1:-150}" "${2:-120}" "${3:-50}") || return 1
  read -r left top <<<"$found"
}

# Client pixels of a cell's middle: columns are 74 wide after a 34-pixel number strip, rows 18 high
# below a 20-pixel letter strip.
cell_x() { echo $((left + 34 + 74 * ($1 - 1) + 37)); }
cell_y() { echo $((top + 20 + 18 * ($1 - 1) + 9)); }

# The folder where the program keeps the journals of unsaved edits, inside the test's Wine prefix.
recovery_folders() {
  local prefix=${TABVANE_WINEPREFIX:-$repo_root/build/wineprefix}
  echo "$prefix"/drive_c/users/*/AppData/Local/Tabvane/recovery
}

# Starts a 1024 × 768 display and makes the Wine prefix ready, with no edits left over from an
# earlier run to offer.
e2e_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(tr -dc '0-9' <"$work/display")"
  unset TABVANE_NEED_DISPLAY
  "$repo_root/scripts/wine-run" --prepare
  # shellcheck disable=SC2046
  rm -rf $(recovery_folders)
}

# Starts the program with the file in a Wine desktop; runner is its process.
e2e_launch() {
  TABVANE_WINE_TIMEOUT=90 "$repo_root/scripts/wine-run" explorer.exe /desktop=TabvaneE2E,1024x768 "$exe" \
    "$(windows_path "$1")" &
  runner=$!
}

# Waits for the window that shows the file and for the grid in it; a second argument "*" when
# the table comes up with unsaved changes (the title's mark before the name).
e2e_wait_for_table() {
  local shown="${2:-}$(windows_path "$1")"
  wait_until 60 find_table_window "$shown" || fail "no window titled \"$shown [...] - Tabvane\""
  window_id=$found_window
  main_title="${found_title#\*}"
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
  top=""
  left=""
  wait_until 20 find_client || fail "the grid was not found on screen (window at $X,$Y)"
}

# All three: display, program, table.
e2e_start() {
  e2e_display
  e2e_launch "$1"
  e2e_wait_for_table "$1"
}
