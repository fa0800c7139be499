#!/bin/sh
# The real program on a long scan: a sparse file of a gigabyte of zeros, which the walk steps
# over byte by byte for seconds on a file system that keeps no holes (the library preloaded
# makes it one). While it runs, the lower right corner of the output box shows
# how far it has got (kept as a screenshot); Esc stops it, the listing ends with its closing
# line, and the corner is plain again.
# Usage: xvfb_progress.sh BRISQUEN ARTEFACT_DIR WITHOUT_HOLES_LIBRARY. Exits 77 without the X
# tools.

set -u
exe=$1
artefacts=$2
without_holes=$3

. "$(dirname "$0")/xvfb_session.sh"
need_tools xclip truncate import convert
make_work
truncate -s 1G "$work/zeros.avi"
# (A program built with the address sanitizer would refuse a library loaded before its own.)
start_session env LD_PRELOAD="$without_holes" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$exe" "$work/zeros.avi"

# The corner of the output box, above its horizontal scroll bar and left of its vertical one,
# in the window at its designed size.
corner=240x40+300+645
tries=0
until [ "$(colours_in "$corner")" -gt 1 ] 2>/dev/null; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$app_pid" 2>/dev/null; then
    echo "no progress showed in the corner of the output box"
    screenshot progress-missing.png
    cat "$work/app.log"
    exit 1
  fi
  sleep 0.1
done
screenshot progress.png

xdotool windowfocus --sync "$window"
xdotool key Escape
# Stopped: the listing is its closing line alone.
printf '\n' >"$work/want"
copy_until_equal "$work/want" 25 key ctrl+a key ctrl+c || exit 1
tries=0
until [ "$(colours_in "$corner")" -eq 1 ] 2>/dev/null; do
  tries=$((tries + 1))
  if [ $tries -gt 50 ]; then
    echo "the progress stayed after the scan ended"
    screenshot progress-stayed.png
    exit 1
  fi
  sleep 0.1
done
screenshot after-stop.png
echo "the progress showed during the scan and went with it"
