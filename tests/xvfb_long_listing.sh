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

. "$(dirname "$0")/xvfb_session.sh"
need_tools xclip
start_session "$exe"

"$list" --index "$file" >"$work/want"
# Ctrl+End puts the caret after the empty closing line; three Shift+Up take the three lines
# before it: the copy and one line end are the listing's last four lines.
tail -n 4 "$work/want" >"$work/want-tail"

type_file_name "$file"
xdotool mousemove --window "$window" 116 44 click 1  # "Show Index Table"
xdotool key F5

copy_until_equal "$work/want-tail" 60 key ctrl+End key shift+Up key shift+Up key shift+Up key ctrl+c ||
  exit 1

# The selection is offered to other programs too, as X11's primary selection.
read_clipboard "$work/got-primary" primary
if ! cmp -s "$work/got-primary" "$work/want-tail"; then
  echo "the primary selection differs from the selected lines:"
  diff -u "$work/want-tail" "$work/got-primary" | head -n 20
  exit 1
fi

screenshot long-listing.png

xdotool key ctrl+a key ctrl+c
if ! clipboard_becomes "$work/want" 100; then
  echo "the window's whole listing differs from brisquen-list's:"
  diff -u "$work/want" "$work/got" | head -n 20
  exit 1
fi
echo "the window lists $(wc -l <"$work/want") lines as brisquen-list does and shows the last"
