#!/bin/sh
# The real program says in the corner of its output box that a file it has scanned is damaged:
# the first 40 bytes of a sound file, named and F5 pressed, get the note once the check beside
# the window is done; the sound file scanned next gets none. Keeps a screenshot of each.
# Usage: xvfb_damage_note.sh BRISQUEN FILE ARTEFACT_DIR. Exits 77 without the X tools.

set -u
exe=$1
file=$2
artefacts=$3

. "$(dirname "$0")/xvfb_session.sh"
need_tools import convert
make_work
head -c 40 "$file" >"$work/truncated.avi"
start_session "$exe"

# The corner of the output box, above its horizontal scroll bar and left of its vertical one,
# in the window at its designed size; the short listing of the truncated file leaves it plain.
corner=240x40+300+645
type_file_name "$work/truncated.avi"
xdotool key F5
tries=0
until [ "$(colours_in "$corner")" -gt 1 ] 2>/dev/null; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$app_pid" 2>/dev/null; then
    echo "no note on the damage showed in the corner of the output box"
    screenshot damage-note-missing.png
    cat "$work/app.log"
    exit 1
  fi
  sleep 0.1
done
screenshot damage-note.png

# The sound file: a new scan takes the note away, and its check adds none. Its listing fills
# the box, so the corner's colours say nothing here: the screenshot shows it.
xdotool mousemove --window "$window" 60 16 click 1 key ctrl+a
xdotool type --delay 5 "$file"
xdotool key F5
sleep 1
screenshot damage-note-sound.png
echo "the truncated file got the note in the corner"
