#!/usr/bin/env bash
# A sound file followed by a hole to 80 GiB (as `truncate -s` leaves a recording whose space was
# set aside and never filled): the time and peak memory of the listing, --check, --json and
# --mend, each of which steps over the hole without reading it.
# Usage: sparse-tail.sh BRISQUEN_LIST SOUND_FILE DIR
set -uo pipefail
list=$1
sound=$2
dir=$3
mkdir -p "$dir"
file=$dir/sound-then-80g-hole.avi
copy=$(mktemp -d)
figures=$(mktemp)
trap 'rm -rf "$copy" "$figures"' EXIT
cp "$sound" "$file"
truncate -s 80G "$file"
printf '%-10s %9s %11s %s\n' mode seconds "peak KiB" exit
for mode in listing --check --json --mend; do
  arguments=("$file")
  [ "$mode" = listing ] || arguments=("$mode" "$file")
  [ "$mode" = --mend ] && arguments+=("$copy/mended.avi")
  /usr/bin/time -o "$figures" -f '%e %M' "$list" "${arguments[@]}" >/dev/null 2>&1
  status=$?
  read -r seconds peak < <(tail -n 1 "$figures")
  printf '%-10s %9s %11s %s\n' "$mode" "$seconds" "$peak" "$status"
done
