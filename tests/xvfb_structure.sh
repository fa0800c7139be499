#!/bin/sh
# The real program and its structure window in real X windows: started with a file, Ctrl+T
# opens the structure window, the search box selects the chunk "strh", and the hex pane's rows
# in view, copied with Ctrl+C, begin with that chunk's header. Keeps a screenshot.
# Usage: xvfb_structure.sh BRISQUEN FILE ARTEFACT_DIR. Exits 77 without the X tools.

set -u
exe=$1
file=$2
artefacts=$3

. "$(dirname "$0")/xvfb_session.sh"
need_tools xclip
start_session "$exe" "$file"

# The listing is there once the window has scanned the file: then Ctrl+T opens the structure of
# that file.
xdotool windowfocus --sync "$window"
tries=0
until xdotool mousemove --window "$window" 200 300 click 1 key ctrl+Home shift+End ctrl+c &&
  read_clipboard "$work/got" && grep -q '^00000000:   RIFF ' "$work/got"; do
  tries=$((tries + 1))
  [ $tries -le 50 ] || { echo "the main window did not list the file"; cat "$work/app.log"; exit 1; }
  sleep 0.1
done
open_structure

# The chunk found by its id as it is typed (Enter would go on to the next), then the bytes in view copied from the hex pane, which fills the
# right half of the window.
xdotool windowfocus --sync "$structure"
xdotool key ctrl+f
xdotool type --delay 5 "strh"
geometry=$(xdotool getwindowgeometry "$structure" | sed -n 's/.*Geometry: //p')
width=${geometry%x*}
height=${geometry#*x}
# strh of the first stream: its header, then the stream's type and handler.
# Rows lie on 16-byte boundaries of the file: strh at 0x64 begins four bytes into its first.
printf '00000060              73 74 72 68  38 00 00 00 76 69 64 73      strh8...vids\n' \
  >"$work/want-row"
tries=0
until xdotool mousemove --window "$structure" $((width * 3 / 4)) $((height / 2)) click 1 key ctrl+c &&
  read_clipboard "$work/rows" && head -n 1 "$work/rows" | cmp -s - "$work/want-row"; do
  tries=$((tries + 1))
  if [ $tries -gt 50 ]; then
    echo "the hex pane does not begin with strh's header; it shows:"
    head -n 3 "$work/rows"
    screenshot structure-failed.png
    cat "$work/app.log"
    exit 1
  fi
  sleep 0.1
done
screenshot structure.png
echo "Ctrl+T opened the structure window, and its hex pane shows strh's header"
