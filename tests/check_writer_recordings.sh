#!/usr/bin/env bash
# Recordings of every installed capture writer, killed while they record
# (make-writer-recordings.sh), are each found unfinished with one error a form and exit
# status 3, and mended into a copy that keeps every whole frame and sound chunk the finding
# counts, that has no findings, that ffmpeg decodes without a message, while the recording is
# left as it was.
# Usage: check_writer_recordings.sh BRISQUEN_LIST WORK [SIZE]
#   SIZE: where the writers are killed, in bytes (600000 unless given; above 1 GiB the writers
#   that write OpenDML are killed inside a RIFF 'AVIX' form).
# Exits 77 when no writer is installed, or jq is missing.
set -u
list=$1
size=${3:-600000}
here=$(dirname "$0")
mkdir -p "$2"
dir=$(mktemp -d "$2/writer-recordings.XXXXXX")
trap 'rm -rf "$dir"' EXIT

command -v jq >/dev/null 2>&1 || { echo "skipped: jq is not installed"; exit 77; }
mapfile -t made < <(bash "$here/make-writer-recordings.sh" "$dir" "$size")
[ ${#made[@]} -gt 0 ] || { echo "skipped: no capture writer is installed"; exit 77; }

failed=0
fail() {
  echo "$1: $2"
  failed=1
}
for recording in "${made[@]}"; do
  name=$(basename "$recording" .avi)
  before=$(md5sum <"$recording")
  report=$("$list" --check "$recording")
  status=$?
  [ "$status" = 3 ] || fail "$name" "--check ended with status $status, not 3"
  # A writer killed in a form it has not begun to fill leaves the forms before it finished.
  forms=$("$list" --json "$recording" | jq '[.nodes[] | select(.id == "RIFF")] | length')
  unfinished=$(grep -c " unfinished: " <<<"$report")
  [ "$unfinished" -ge 1 ] && [ "$unfinished" -le "$forms" ] ||
    fail "$name" "$unfinished unfinished findings for $forms forms"
  # Each error is the unfinished form or the chunk the kill cut short.
  others=$(grep -v -c -E "^[0-9A-F]{8} (unfinished|past-end-of-file): |findings? \(" <<<"$report")
  [ "$others" = 0 ] || fail "$name" "findings of other kinds:"$'\n'"$report"
  whole=$(grep " unfinished: " <<<"$report" |
    grep -o -E "[0-9]+ (other )?whole (frame|sound chunk|data chunk)s?" |
    awk '{ n += $1 } END { print n + 0 }')
  mend=$("$list" --mend "$recording" "$dir/$name-mended.avi")
  status=$?
  [ "$status" = 0 ] || fail "$name" "--mend ended with status $status: $mend"
  kept=$(grep -o -E "^mended: [0-9]+ frames? kept" <<<"$mend" | awk '{ print $2 }')
  # The unfinished findings count the whole chunks of the forms never finished; a form the
  # writer finished before it was killed keeps its own on top of them.
  if [ "$unfinished" = "$forms" ]; then
    [ "$kept" = "$whole" ] || fail "$name" "$kept frames kept where $whole whole chunks follow"
  else
    [ "${kept:-0}" -ge "$whole" ] || fail "$name" "$kept frames kept where $whole whole chunks follow"
  fi
  copy=$("$list" --check "$dir/$name-mended.avi")
  [ "$copy" = "no findings" ] || fail "$name" "the mended copy: $copy"
  if command -v ffmpeg >/dev/null 2>&1; then
    decoded=$(ffmpeg -nostdin -v error -i "$dir/$name-mended.avi" -f null - 2>&1)
    [ -z "$decoded" ] || fail "$name" "ffmpeg on the mended copy: $(head -3 <<<"$decoded")"
  fi
  [ "$(md5sum <"$recording")" = "$before" ] || fail "$name" "the recording was changed"
  echo "$name: $unfinished unfinished of $forms forms, $kept of $whole whole chunks kept"
  rm -f "$recording" "$dir/$name-mended.avi"
done
exit "$failed"
