#!/usr/bin/env bash
# Makes the benchmark workloads in DIR, once: an hour of 160 x 120 MJPEG at 30 frames per
# second with PCM audio (about 185,000 chunks, with an idx1 of as many entries), and the
# generated files of make_workloads.
# Usage: make-workloads.sh MAKE_WORKLOADS_EXECUTABLE DIR
set -euo pipefail
make_workloads=$1
dir=$2
mkdir -p "$dir"

if [ ! -s "$dir/hour.avi" ]; then
  # 22050 Hz audio in packets of 1024 samples: about 21.5 audio chunks a second beside 30 frames.
  ffmpeg -loglevel error -y \
    -f lavfi -i "testsrc=size=160x120:rate=30" \
    -f lavfi -i "sine=frequency=440:sample_rate=22050" \
    -t 3600 -c:v mjpeg -q:v 31 -c:a pcm_u8 -ac 1 "$dir/hour.tmp.avi"
  mv "$dir/hour.tmp.avi" "$dir/hour.avi"
fi
[ -s "$dir/noise.bin" ] && [ -s "$dir/junk.avi" ] && [ -s "$dir/capture.avi" ] &&
  [ -s "$dir/hdrl-256k.avi" ] && [ -s "$dir/tiny-26m.avi" ] && [ -s "$dir/idx1-10m-lost.avi" ] || "$make_workloads" "$dir"

if [ ! -s "$dir/opendml.avi" ]; then
  # Raw video past 1 GiB: ffmpeg goes on in RIFF AVIX forms, each with its own standard index.
  # 640 x 480 in 24 bits at 25 frames a second for 110 s: 2,750 frames, about 2.4 GiB.
  ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=640x480:rate=25" -t 110 \
    -c:v rawvideo -pix_fmt bgr24 "$dir/opendml.tmp.avi"
  mv "$dir/opendml.tmp.avi" "$dir/opendml.avi"
fi

# The frame check's workloads: ten minutes of MPEG-4 Part 2 (with B frames) and of H.264, at
# 640 x 360 with MP3 audio, and 56 s of raw 640 x 480 video (1.2 GiB, one RIFF form and AVIX).
frames_video=(-f lavfi -i "testsrc2=size=640x360:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=44100"
              -t 600)
if [ ! -s "$dir/mpeg4-10min.avi" ]; then
  ffmpeg -nostdin -loglevel error -y "${frames_video[@]}" -c:v mpeg4 -q:v 4 -bf 2 \
    -c:a libmp3lame "$dir/mpeg4-10min.tmp.avi"
  mv "$dir/mpeg4-10min.tmp.avi" "$dir/mpeg4-10min.avi"
fi
if [ ! -s "$dir/h264-10min.avi" ]; then
  ffmpeg -nostdin -loglevel error -y "${frames_video[@]}" -c:v libx264 -preset veryfast \
    -pix_fmt yuv420p -c:a libmp3lame "$dir/h264-10min.tmp.avi"
  mv "$dir/h264-10min.tmp.avi" "$dir/h264-10min.avi"
fi
if [ ! -s "$dir/raw-1g.avi" ]; then
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc=size=640x480:rate=25" -t 56 \
    -c:v rawvideo -pix_fmt bgr24 "$dir/raw-1g.tmp.avi"
  mv "$dir/raw-1g.tmp.avi" "$dir/raw-1g.avi"
fi

if [ ! -s "$dir/opendml-cut.avi" ]; then
  # A damaged copy for mending: cut 5 MB before its end, inside its last form.
  size=$(stat -c %s "$dir/opendml.avi")
  head -c $((size - 5000000)) "$dir/opendml.avi" > "$dir/opendml-cut.tmp.avi"
  mv "$dir/opendml-cut.tmp.avi" "$dir/opendml-cut.avi"
fi

for name in c1m c16m; do
  if [ ! -s "$dir/$name-cut.avi" ]; then
    # Cut inside its idx1: the mending keeps every chunk and writes the index anew.
    size=$(stat -c %s "$dir/$name.avi")
    head -c $((size - 1000)) "$dir/$name.avi" > "$dir/$name-cut.tmp.avi"
    mv "$dir/$name-cut.tmp.avi" "$dir/$name-cut.avi"
  fi
done
