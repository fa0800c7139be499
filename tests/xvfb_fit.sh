#!/bin/sh
# Both windows inside the screen of a small laptop at a scaling of the desktop: the program
# started with a file on a screen of SIZE at SCALE (QT_SCALE_FACTOR stands for the desktop's
# scaling), the structure window opened with Ctrl+T, and the place of each frame read back.
# Without WM no window manager runs, so the screen is the work area and a window's frame is the
# window itself; with WM (openbox) the frames are the window manager's, title bar and all, and
# the frames are known only once the windows are shown. Keeps a screenshot of each.
# Usage: xvfb_fit.sh BRISQUEN FILE ARTEFACT_DIR SIZE SCALE [WM]. Exits 77 without the X tools.

set -u
exe=$1
file=$2
artefacts=$3
size=$4
scale=$5
XVFB_WINDOW_MANAGER=${6:-}

XVFB_SCREEN=${size}x24
QT_SCALE_FACTOR=$scale
export XVFB_SCREEN QT_SCALE_FACTOR XVFB_WINDOW_MANAGER
. "$(dirname "$0")/xvfb_session.sh"
start_session "$exe" "$file"
screen_width=${size%x*}
screen_height=${size#*x}

xdotool windowfocus --sync "$window"
sleep 0.3
open_structure
# The window fits itself once more when it has been shown.
sleep 0.5
screenshot "fit-$size-$scale${XVFB_WINDOW_MANAGER:+-$XVFB_WINDOW_MANAGER}.png"

failures=0
for which in main structure; do
  if [ $which = main ]; then id=$window; else id=$structure; fi
  set -- $(frame_place "$id")
  x=$1 y=$2 w=$3 h=$4
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_width" ] ||
    [ $((y + h)) -gt "$screen_height" ]; then
    echo "the $which window at $x,$y ${w}x$h is not inside the screen of $size at $scale"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || { cat "$work/app.log"; exit 1; }
echo "both windows' frames lie inside the screen of $size at $scale"
