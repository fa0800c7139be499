#!/usr/bin/env bash
# Files as ffmpeg writes them have no findings: video with PCM audio, MJPEG alone, MPEG-4
# with MP3 audio, audio alone, and an OpenDML file of several RIFF forms (ffmpeg writes one for
# raw video past 1 GiB). They are made in a folder of WORK and removed afterwards.
# Usage: check_ffmpeg_files.sh BRISQUEN_LIST WORK. Exits 77 when ffmpeg is missing.
set -u
list=$1
command -v ffmpeg >/dev/null 2>&1 || { echo "skipped: ffmpeg is not installed"; exit 77; }
mkdir -p "$2"
dir=$(mktemp -d "$2/ffmpeg-files.XXXXXX")
trap 'rm -rf "$dir"' EXIT
ff() { ffmpeg -nostdin -loglevel error -y "$@"; }
video="-f lavfi -i testsrc=size=160x120:rate=25:duration=4"
audio="-f lavfi -i sine=frequency=440:sample_rate=44100:duration=4"

ff $video $audio -c:v mjpeg -c:a pcm_s16le "$dir/video-pcm.avi" &&
  ff $video -c:v mjpeg "$dir/mjpeg.avi" &&
  ff $video $audio -c:v mpeg4 -bf 2 -c:a libmp3lame "$dir/mpeg4-mp3.avi" &&
  ff $audio -c:a pcm_u8 "$dir/audio-only.avi" &&
  # 2.3 GB of raw video: a RIFF AVI form and two RIFF AVIX forms, with super and standard
  # indexes, dmlh, and PCM audio beside the frames.
  ff -f lavfi -i "color=c=gray:size=1280x720:rate=25" \
     -f lavfi -i "sine=frequency=440:sample_rate=8000" \
     -t 34 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le "$dir/opendml.avi" ||
  { echo "ffmpeg failed"; exit 1; }

forms=$(grep -c "AVIX" <("$list" "$dir/opendml.avi"))
[ "$forms" -ge 2 ] || { echo "opendml.avi has $forms AVIX forms, not several"; exit 1; }

expected=""
for file in video-pcm mjpeg mpeg4-mp3 audio-only opendml; do
  expected+="$dir/$file.avi:"$'\n'"no findings"$'\n'
done
report=$("$list" --check "$dir"/video-pcm.avi "$dir"/mjpeg.avi "$dir"/mpeg4-mp3.avi \
         "$dir"/audio-only.avi "$dir"/opendml.avi)
status=$?
if [ "$status" != 0 ] || [ "$report"$'\n' != "$expected" ]; then
  echo "brisquen-list --check ended with status $status:"
  echo "$report"
  exit 1
fi
