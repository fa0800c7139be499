#!/bin/sh
# The real program in a real X window: types a file's name into the name box, presses F5 and
# reads the listing back through the clipboard, as a person copying it would; it must equal
# what brisquen-list prints. Keeps a screenshot.
# Usage: xvfb_listing.sh BRISQUEN BRISQUEN_LIST FILE ARTEFACT_DIR. Exits 77 without the X tools.

set -u
exe=$1
list=$2
file=$3
artefacts=$4

command -v xclip >/dev/null 2>&1 || { echo "skipped: xclip is not installed"; exit 77; }
. "$(dirname "$0")/xvfb_session.sh"
start_session "$exe"

"$list" "$file" >"$work/want"

# The name box sits at the top left of the client area, the output box below the options.
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 60 16 click 1
xdotool type --delay 5 "$file"
xdotool key F5

tries=0
while :; do
  sleep 0.2
  xdotool mousemove --window "$window" 200 300 click 1 key ctrl+a key ctrl+c
  sleep 0.1
  # The box holds the lines joined by line ends; the listing's closing line is the empty last one.
  { xclip -selection clipboard -o 2>/dev/null; printf '\n'; } >"$work/got"
  cmp -s "$work/got" "$work/want" && break
  tries=$((tries + 1))
  if [ $tries -gt 25 ]; then
    echo "the window's listing differs from brisquen-list's:"
    diff -u "$work/want" "$work/got" | head -n 40
    cat "$work/app.log"
    exit 1
  fi
done

if command -v import >/dev/null 2>&1; then
  mkdir -p "$artefacts"
  import -window root "$artefacts/listing.png" || echo "no screenshot"
fi
echo "the window lists $(wc -l <"$work/want") lines as brisquen-list does"
