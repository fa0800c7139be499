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

. "$(dirname "$0")/xvfb_session.sh"
need_tools xclip
start_session "$exe"

"$list" "$file" >"$work/want"

type_file_name "$file"
xdotool key F5
copy_until_equal "$work/want" 25 key ctrl+a key ctrl+c || exit 1
screenshot listing.png
echo "the window lists $(wc -l <"$work/want") lines as brisquen-list does"
