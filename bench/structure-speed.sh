#!/usr/bin/env bash
# The structure reading and the mending against the listing of the same file, in alternating
# rounds (ratios.sh): --check and --json against the listing with and without --index, the
# listing with --index against the limit walker, and --mend against --check followed by a copy
# made as durable as the mending's (cp, then sync -f of the copy). Then the peak memory of
# --check, --json and --mend on the files of many chunks and of many index entries.
# Usage: structure-speed.sh BRISQUEN_LIST LIMIT_WALKER DIR
set -uo pipefail
list=$1
walker=$2
dir=$3
here=$(dirname "$0")
copy=$(mktemp "$dir/copy.XXXXXX.avi")
mended=$(mktemp "$dir/mended.XXXXXX.avi")
durable=$(mktemp)
trap 'rm -f "$copy" "$mended" "$durable"' EXIT
printf '#!/bin/sh\ncp "$1" "$2" && sync -f "$2"\n' >"$durable"
chmod +x "$durable"
for name in c1m hour capture; do
  echo "== $name"
  "$here/ratios.sh" 7 "$list $dir/$name.avi" "$list --index $dir/$name.avi" \
    "$walker -i $dir/$name.avi" "$list --check $dir/$name.avi" "$list --json $dir/$name.avi"
done
for name in c1m-cut opendml-cut; do
  echo "== $name"
  "$here/ratios.sh" 5 "$list --check $dir/$name.avi" "$durable $dir/$name.avi $copy" \
    "$list --mend --force $dir/$name.avi $mended"
done
echo "== peak memory"
for name in c16m c16m-cut idx1-10m-lost; do
  for mode in --check --json --mend; do
    [ "$mode" != --mend ] || [ "$name" != c16m ] || continue
    args=("$mode" "$dir/$name.avi")
    [ "$mode" = --mend ] && args=(--mend --force "$dir/$name.avi" "$mended")
    /usr/bin/time -o "$durable.time" -f '%e s %M KiB' "$list" "${args[@]}" >/dev/null 2>&1
    printf '%-14s %-7s %s\n' "$name" "$mode" "$(tail -n 1 "$durable.time")"
  done
done
rm -f "$durable.time"
