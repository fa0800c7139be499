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

. "$(dirname "$0")/xvfb_session.sh"
need_tools xclip import compare
start_session "$exe" "$file"

"$list" "$file" >"$work/want"
xdotool windowfocus --sync "$window"
copy_until_equal "$work/want" 25 key ctrl+a key ctrl+c || exit 1

# The first stream format's line: found from the top, ignoring case. The screenshot is taken
# once the window has painted the match.
xdotool key ctrl+Home ctrl+f
xdotool type --delay 5 "STRF"
import -window "$window" "$work/before.png"
xdotool key Return
tries=0
until [ "$(window_changed_from "$work/before.png")" = yes ]; do
  tries=$((tries + 1))
  [ $tries -le 50 ] || { echo "the window did not change on Enter in the find bar"; exit 1; }
  sleep 0.1
done
screenshot find-bar.png
xdotool key Escape ctrl+c
printf 'strf\n' >"$work/want-match"
if ! clipboard_becomes "$work/want-match" 20; then
  echo "the find bar selected \"$(cat "$work/got")\", not strf"
  cat "$work/app.log"
  exit 1
fi
echo "Brisquen FILE lists $(wc -l <"$work/want") lines as brisquen-list does, and finds in them"
