#!/bin/sh
# Drags the real window past each edge of a fixed 1280 x 1024 screen and into each snapping
# band, and reads where it lands. No window manager runs, so the frame is the window itself:
# 565 x 715, of which 508 may hang out at the left, 56 must stay in at the right and 72 at the
# bottom; flush right is x 715, flush bottom y 309.
# Usage: xvfb_snapping.sh BRISQUEN_EXECUTABLE ARTEFACT_DIR. Exits 77 when no X tools are found.

set -u
exe=$1
artefacts=$2

. "$(dirname "$0")/xvfb_session.sh"
start_session "$exe"

place() {
  xdotool getwindowgeometry --shell "$window" | awk -F= '$1 == "X" {x = $2} $1 == "Y" {y = $2}
    $1 == "WIDTH" {w = $2} $1 == "HEIGHT" {h = $2} END {print x, y, w, h}'
}

failures=0
# Waits for the window to reach the place, then makes sure it stays there once the program has
# handled whatever the move set off.
expect() {
  what=$1 want=$2
  tries=0
  got=$(place)
  while [ "$got" != "$want" ] && [ $tries -lt 50 ]; do
    sleep 0.05
    tries=$((tries + 1))
    got=$(place)
  done
  sleep 0.2
  got=$(place)
  if [ "$got" = "$want" ]; then
    echo "ok   $what: $got"
  else
    echo "FAIL $what: got $got, want $want"
    failures=$((failures + 1))
  fi
}

move() {  # what, x, y, the expected x y width height
  xdotool windowmove "$window" "$2" "$3"
  expect "$1 ($2, $3)" "$4"
}

expect "designed place" "218 197 565 715"
move "past the left edge"     -2000 400  "-508 400 565 715"
move "past the left again"    -2000 400  "-508 400 565 715"
move "past the right edge"     3000 400  "1224 400 565 715"
move "past the top edge"        300 -500 "300 0 565 715"
move "past the bottom edge"     300 3000 "300 952 565 715"
move "left band, 9 inside"        9 400  "0 400 565 715"
move "left edge, 10 inside"      10 400  "10 400 565 715"
move "left band, 9 outside"      -9 400  "0 400 565 715"
move "left edge, 10 outside"    -10 400  "-10 400 565 715"
move "right band, 9 inside"     706 400  "715 400 565 715"
move "right edge, 10 inside"    705 400  "705 400 565 715"
move "right band, 9 outside"    724 400  "715 400 565 715"
move "right edge, 10 outside"   725 400  "725 400 565 715"
move "top band, 9 inside"       300 9    "300 0 565 715"
move "top edge, 10 inside"      300 10   "300 10 565 715"
move "bottom band, 9 inside"    300 300  "300 309 565 715"
move "bottom edge, 10 inside"   300 299  "300 299 565 715"
move "bottom band, 9 outside"   300 318  "300 309 565 715"
move "bottom edge, 10 outside"  300 319  "300 319 565 715"
move "near the bottom left"      -5 1000 "0 952 565 715"

# A resize is judged with the size before it: 705 is 10 short of flush right at the old width
# and would be 5 short at the new one.
move "before the resize"        705 400  "705 400 565 715"
xdotool windowsize "$window" 570 715
expect "resized by 5 at (705, 400)" "705 400 570 715"
move "the new width counts next" 701 400 "710 400 570 715"

if command -v import >/dev/null 2>&1; then
  mkdir -p "$artefacts"
  import -window root "$artefacts/snapping.png" || echo "no screenshot"
fi

[ $failures -eq 0 ] || { echo "$failures failed"; cat "$work/app.log"; exit 1; }
echo "all places as expected"
