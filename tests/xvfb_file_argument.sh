#!/bin/sh
# The real program started as `Brisquen FILE`, as a desktop's "Open with" starts it: the file is
# listed at once, and reads back through the clipboard as brisquen-list prints it. Then the find
# bar: Ctrl+F, a word typed, Enter, a screenshot with the match selected, Esc, and the match
# copied.
# Usage: xvfb_file_argument.sh BRISQUEN BRISQUEN_LIST FILE ARTEFACT_DIR. Exits 77 without the X tools.

set -u
exe=$1
list=$2
file=$3
artefacts=$4

command -v xclip >/dev/null 2>&1 || { echo "skipped: xclip is not installed"; exit 77; }
. "$(dirname "$0")/xvfb_session.sh"
start_session "$exe" "$file"

"$list" "$file" >"$work/want"
xdotool windowfocus --sync "$window"
copy_until_equal "$work/want" 25 key ctrl+a key ctrl+c || exit 1

# The first stream format's line: found from the top, ignoring case.
xdotool key ctrl+Home ctrl+f
xdotool type --delay 5 "STRF"
xdotool key Return
sleep 0.3
screenshot find-bar.png
xdotool key Escape ctrl+c
sleep 0.2
printf 'strf\n' >"$work/want-match"
read_clipboard "$work/got-match"
if ! cmp -s "$work/got-match" "$work/want-match"; then
  echo "the find bar selected \"$(cat "$work/got-match")\", not strf"
  cat "$work/app.log"
  exit 1
fi
echo "Brisquen FILE lists $(wc -l <"$work/want") lines as brisquen-list does, and finds in them"
