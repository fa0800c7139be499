#!/bin/sh
# The structure window's picture and frame strip in a real X window, on a second of plain green
# MJPEG made by ffmpeg whose eleventh frame is damaged: the first frame selected shows its
# picture (green pixels where the pane was blank), a chunk of no stream shows none, and once
# Frames > Check Frames has run the strip marks the damaged frame in red. Keeps screenshots.
# Usage: xvfb_frames.sh BRISQUEN BRISQUEN_LIST ARTEFACT_DIR. Exits 77 without the X tools or
# ffmpeg.

set -u
exe=$1
list=$2
artefacts=$3

. "$(dirname "$0")/xvfb_session.sh"
need_tools ffmpeg import convert
make_work

file=$work/green.avi
ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=0x00C000:size=160x120:rate=25:duration=1" \
  -c:v mjpeg "$file" || { echo "ffmpeg failed"; exit 1; }
# Frame 10: its bytes after the first hundred zeroed, but for its last two (the end marker).
line=$("$list" "$file" | grep ' 00dc ' | sed -n 11p)
offset=$((0x$(echo "$line" | cut -c1-8)))
size=$(echo "$line" | awk '{print $3}')
dd if=/dev/zero of="$file" bs=1 seek=$((offset + 8 + 100)) count=$((size - 102)) conv=notrunc \
  2>/dev/null

start_session "$exe" "$file"
xdotool windowfocus --sync "$window"
open_structure

# Pixels of the structure window near a colour: the picture's green, the strip's red.
pixels_like() {
  import -window "$structure" "$work/shot.png" 2>/dev/null || { echo 0; return; }
  convert "$work/shot.png" -fuzz 20% -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean*w*h)]' info:
}
# Waits until `pixels_like COLOUR` compares with NUMBER as asked (-gt, -lt), or fails.
wait_for() {
  tries=0
  until [ "$(pixels_like "$1")" "$2" "$3" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
      echo "$4"
      screenshot frames-failed.png
      cat "$work/app.log"
      exit 1
    fi
    sleep 0.1
  done
}

xdotool windowfocus --sync "$structure"
green="rgb(0,192,0)"
red="rgb(220,0,0)"
[ "$(pixels_like "$green")" -lt 50 ] || { echo "the window shows a picture before a frame is chosen"; exit 1; }
xdotool key ctrl+f
xdotool type --delay 5 "00dc"
wait_for "$green" -gt 2000 "the first frame selected shows no picture"
screenshot frames-picture.png

xdotool key ctrl+f
xdotool type --delay 5 "idx1"
wait_for "$green" -lt 50 "the picture stays where idx1 is selected"
[ "$(pixels_like "$red")" -lt 5 ] || { echo "the strip shows red before the frames are checked"; exit 1; }

xdotool key ctrl+shift+f
wait_for "$red" -gt 5 "the strip does not mark the damaged frame in red after Check Frames"
screenshot frames-strip.png
echo "the picture of the frame selected shows, and Check Frames marks the damaged frame in red"
