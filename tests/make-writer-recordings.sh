#!/usr/bin/env bash
# Makes recordings as capture programs leave them when they are killed while they record: each
# installed writer records a live source into an AVI file and is stopped with SIGKILL once the
# file holds SIZE bytes, so what lies on disk is the writer's recording state, never a file it
# finished. Writers that are not installed are skipped, with a line that says so.
# Usage: make-writer-recordings.sh DIR SIZE [WRITER...]
#   SIZE in bytes; above 1 GiB the writers that write OpenDML are killed inside an AVIX form.
#   WRITER: gstreamer, mencoder, ffmpeg, ffmpeg-pipe, opencv, vlc (default: all of them).
# Each recording is DIR/WRITER-SIZE.avi; the names of those made are printed, one a line.
set -u
dir=$1
size=$2
shift 2
writers=("$@")
[ ${#writers[@]} -gt 0 ] || writers=(gstreamer mencoder ffmpeg ffmpeg-pipe opencv vlc)
mkdir -p "$dir"

# Frames that compress badly, so that a large size is reached in seconds, not hours.
big=$((size > 100000000))
# Below that size the sources are live (-re: in real time); above it they run as fast as the
# writer takes them.
# ffmpeg's own files are raw video there: its encoder would take many minutes to fill them.
if [ "$big" = 1 ]; then
  width=1280 height=720 re="" live=false video="-c:v rawvideo -pix_fmt bgr24"
else
  width=320 height=240 re=-re live=true video="-c:v mjpeg -q:v 2"
fi

# Runs the writer's command in the background and kills it with SIGKILL once OUT holds SIZE
# bytes (or after five minutes, or when the writer ends by itself).
record() {
  local out=$1
  shift
  rm -f "$out"
  setsid "$@" >/dev/null 2>&1 </dev/null &
  local pid=$! waited=0
  while kill -0 "$pid" 2>/dev/null; do
    local now
    now=$(stat -c %s "$out" 2>/dev/null || echo 0)
    [ "$now" -ge "$size" ] && break
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -gt 6000 ] && break
  done
  kill -KILL -- "-$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -s "$out" ] && echo "$out"
}

have() { command -v "$1" >/dev/null 2>&1; }
skip() { echo "skipped: $1 is not installed" >&2; }

for writer in "${writers[@]}"; do
  out="$dir/$writer-$size.avi"
  case $writer in
    gstreamer)
      have gst-launch-1.0 || { skip gst-launch-1.0; continue; }
      pattern=smpte
      [ "$big" = 1 ] && pattern=snow
      record "$out" gst-launch-1.0 -e videotestsrc is-live=$live \
        pattern=$pattern ! "video/x-raw,width=$width,height=$height,framerate=25/1" ! \
        jpegenc quality=95 ! avimux name=m ! filesink location="$out" \
        audiotestsrc is-live=$live ! audioconvert ! \
        "audio/x-raw,format=S16LE,rate=44100,channels=2" ! m.
      ;;
    mencoder)
      have mencoder || { skip mencoder; continue; }
      have ffmpeg || { skip ffmpeg; continue; }
      # MEncoder reads a live stream from a pipe; ffmpeg makes it.
      record "$out" sh -c "ffmpeg -nostdin -loglevel quiet $re -f lavfi \
        -i 'testsrc=size=${width}x${height}:rate=25' -f lavfi -i 'sine=sample_rate=44100' \
        -c:v mjpeg -q:v 2 -c:a pcm_s16le -f avi - | \
        mencoder -really-quiet - -ovc copy -oac copy -o '$out'"
      ;;
    ffmpeg)
      have ffmpeg || { skip ffmpeg; continue; }
      record "$out" ffmpeg -nostdin -loglevel quiet -y $re -f lavfi \
        -i "testsrc=size=${width}x${height}:rate=25" -f lavfi -i "sine=sample_rate=44100" \
        $video -c:a pcm_s16le "$out"
      ;;
    ffmpeg-pipe)
      have ffmpeg || { skip ffmpeg; continue; }
      record "$out" sh -c "ffmpeg -nostdin -loglevel quiet $re -f lavfi \
        -i 'testsrc=size=${width}x${height}:rate=25' -f lavfi -i 'sine=sample_rate=44100' \
        $video -c:a pcm_s16le -f avi - > '$out'"
      ;;
    opencv)
      /usr/bin/python3 -c 'import cv2' 2>/dev/null || { skip python3-opencv; continue; }
      record "$out" /usr/bin/python3 -c "
import cv2, numpy
out = cv2.VideoWriter('$out', cv2.CAP_OPENCV_MJPEG, cv2.VideoWriter_fourcc(*'MJPG'), 25,
                      ($width, $height))
# A gradient that moves: noise would make frames that OpenCV's own encoder gets wrong.
y, x = numpy.mgrid[0:$height, 0:$width]
t = 0
while True:
    frame = numpy.dstack([(x + t) % 256, (y + 2 * t) % 256, (x + y) % 256]).astype(numpy.uint8)
    out.write(frame)
    t += 3
"
      ;;
    vlc)
      have cvlc || { skip cvlc; continue; }
      have ffmpeg || { skip ffmpeg; continue; }
      # VLC refuses to run as root: there it runs as nobody, into a folder nobody may write.
      as=""
      vlcout=$out
      if [ "$(id -u)" -eq 0 ]; then
        vlcdir=$(mktemp -d)
        chmod 777 "$vlcdir"
        vlcout=$vlcdir/vlc.avi
        as="setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$vlcdir"
      fi
      record "$vlcout" sh -c "ffmpeg -nostdin -loglevel quiet $re -f lavfi \
        -i 'testsrc=size=${width}x${height}:rate=25' -f lavfi -i 'sine=sample_rate=44100' \
        -c:v mjpeg -q:v 2 -c:a pcm_s16le -f avi - | \
        $as cvlc -q - --sout '#std{access=file,mux=avi,dst=$vlcout}'" >/dev/null
      if [ "$vlcout" != "$out" ]; then
        [ -s "$vlcout" ] && cp "$vlcout" "$out" && echo "$out"
        rm -rf "$vlcdir"
      fi
      ;;
    *)
      echo "unknown writer: $writer" >&2
      exit 64
      ;;
  esac
done
