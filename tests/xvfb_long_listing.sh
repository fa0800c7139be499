#!/bin/sh
# The real program in a real X window with a listing of about 930,000 lines: ticks "Show
# Index Table", presses F5, goes to the last line with Ctrl+End and copies the last lines
# with Shift+Up, which must be brisquen-list's and are offered as the primary selection too;
# then copies the whole listing with Ctrl+A and Ctrl+C. Keeps a screenshot of the window at the end of the listing.
# Usage: xvfb_long_listing.sh BRISQUEN BRISQUEN_LIST FILE ARTEFACT_DIR. Exits 77 without the X tools.

set -u
exe=$1
list=$2
file=$3
artefacts=$4

command -v xclip >/dev/null 2>&1 || { echo "skipped: xclip is not installed"; exit 77; }
. "$(dirname "$0")/xvfb_session.sh"
start_session "$exe"

"$list" --index "$file" >"$work/want"
# Ctrl+End puts the caret after the empty closing line; three Shift+Up take the three lines
# before it: the copy and one line end are the listing's last four lines.
tail -n 4 "$work/want" >"$work/want-tail"

xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 60 16 click 1
xdotool type --delay 5 "$file"
xdotool mousemove --window "$window" 116 44 click 1  # "Show Index Table"
xdotool key F5

tries=0
while :; do
  sleep 0.3
  xdotool mousemove --window "$window" 200 300 click 1 \
    key ctrl+End key shift+Up key shift+Up key shift+Up key ctrl+c
  sleep 0.1
  { xclip -selection clipboard -o 2>/dev/null; printf '\n'; } >"$work/got-tail"
  cmp -s "$work/got-tail" "$work/want-tail" && break
  tries=$((tries + 1))
  if [ $tries -gt 60 ]; then
    echo "the window's last lines differ from brisquen-list's:"
    diff -u "$work/want-tail" "$work/got-tail" | head -n 20
    cat "$work/app.log"
    exit 1
  fi
done

# The selection is offered to other programs too, as X11's primary selection.
{ xclip -selection primary -o 2>/dev/null; printf '\n'; } >"$work/got-primary"
if ! cmp -s "$work/got-primary" "$work/want-tail"; then
  echo "the primary selection differs from the selected lines:"
  diff -u "$work/want-tail" "$work/got-primary" | head -n 20
  exit 1
fi

if command -v import >/dev/null 2>&1; then
  mkdir -p "$artefacts"
  import -window root "$artefacts/long-listing.png" || echo "no screenshot"
fi

xdotool key ctrl+a key ctrl+c
sleep 0.2
{ xclip -selection clipboard -o 2>/dev/null; printf '\n'; } >"$work/got"
if ! cmp -s "$work/got" "$work/want"; then
  echo "the window's whole listing differs from brisquen-list's:"
  diff -u "$work/want" "$work/got" | head -n 20
  exit 1
fi
echo "the window lists $(wc -l <"$work/want") lines as brisquen-list does and shows the last"
