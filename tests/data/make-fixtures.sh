#!/bin/sh
# Makes the small AVI files whose golden listings the tests compare. Written by the ffmpeg of
# Debian 12 (5.1); bitexact keeps the writer's version out of the files, so they stay the same
# from run to run. Re-run from this folder, then check each listing by hand against the
# published record layouts before updating its .golden file.
set -eu
ff() { ffmpeg -nostdin -loglevel error -y "$@"; }

# MJPEG video with 16-bit PCM audio, interleaved, with an idx1 index.
ff -f lavfi -i testsrc=size=32x24:rate=5:duration=0.4 \
   -f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.4 \
   -c:v mjpeg -q:v 31 -c:a pcm_s16le -ac 1 \
   -fflags +bitexact -flags:v +bitexact -flags:a +bitexact video-pcm.avi

# Palettised raw video: the format chunk carries a colour table of 256 entries.
ff -f lavfi -i testsrc=size=8x8:rate=2:duration=1 \
   -c:v rawvideo -pix_fmt pal8 -fflags +bitexact -flags:v +bitexact palette.avi

# Audio only: the main header's frame duration is 0.
ff -f lavfi -i sine=frequency=1000:sample_rate=8000:duration=0.25 \
   -c:a pcm_u8 -fflags +bitexact -flags:a +bitexact audio-only.avi

# INFO tags in a LIST of type INFO.
ff -f lavfi -i testsrc=size=16x16:rate=1:duration=1 -c:v mjpeg -q:v 31 \
   -metadata title="Brisquen fixture" -metadata artist="Test Artist" \
   -metadata comment="tags for the listing" -metadata copyright="none" \
   -fflags +bitexact -flags:v +bitexact info-tags.avi
