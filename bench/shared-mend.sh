#!/usr/bin/env bash
# A mend on a file system that shares blocks between files: the 1.2 GiB OpenDML file cut 5 MB
# before its end (as make-workloads.sh cuts opendml-cut), on a loop-mounted XFS image made with
# reflink, mended into the same file system. Against a durable copy of it that shares nothing
# (cp --reflink=never, then the copy flushed), in alternating rounds: each one's median wall
# time, and how much the file system's used space grows by for the mended copy.
# Runs as root with xfsprogs; skips with a message otherwise.
# Usage: shared-mend.sh BRISQUEN_LIST WORK_DIR [ROUNDS]
# (the scratch image is in TMPDIR, or /tmp: room for three copies of the 2.4 GiB file, sparse)
set -euo pipefail
list=$(realpath "$1")
work=$2
rounds=${3:-5}
input=$work/raw-1g.avi
if [ "$(id -u)" != 0 ] || ! command -v mkfs.xfs >/dev/null; then
  echo "shared-mend.sh: skipped: it needs root and mkfs.xfs (xfsprogs)"
  exit 0
fi
[ -s "$input" ] || { echo "shared-mend.sh: $input is missing (make-workloads.sh makes it)" >&2; exit 1; }

scratch=$(mktemp -d)
device=
cleanup() {
  if mountpoint -q "$scratch/xfs"; then umount "$scratch/xfs" || umount --lazy "$scratch/xfs"; fi
  if [ -n "$device" ]; then losetup --detach "$device"; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
# Room for the largest input, a whole copy of it and the mended copies, sparse.
largest=$(stat -c %s "$work/opendml-cut.avi" 2>/dev/null || stat -c %s "$input")
truncate -s $(((3 * largest >> 20 << 20) + (256 << 20))) "$scratch/xfs.img"
mkfs.xfs -q -f -m reflink=1 "$scratch/xfs.img"
# The image's writes go to the disk beneath as they are made, not to its page cache: a copy
# flushed is then on the disk, as it is on a disk of its own.
device=$(losetup --find --show --direct-io=on "$scratch/xfs.img")
mkdir "$scratch/xfs"
mount "$device" "$scratch/xfs"
fs=$scratch/xfs

now() { echo "$EPOCHREALTIME"; }
seconds() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.4f", b - a }'; }
# The space in use once the file system has freed what was removed: it frees in the background.
used() {
  local last=-1 now
  while :; do
    sync -f "$fs"
    now=$(df -B1 --output=used "$fs" | tail -n 1)
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.2
  done
  echo "$now"
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# measure NAME SIZE: the first SIZE bytes of the workload NAME, mended in alternating rounds with
# a durable copy of them.
measure() {
  local name=$1 size=$2 copies= mends= growths= checks= starts= before start said
  head -c "$size" "$work/$name" >"$fs/in.avi"
  sync -f "$fs"
  for ((round = 0; round < rounds; ++round)); do
    start=$(now)
    cp --reflink=never "$fs/in.avi" "$fs/copy.avi"
    sync "$fs/copy.avi"
    copies+="$(seconds "$start") "
    rm "$fs/copy.avi"
    before=$(used)
    start=$(now)
    said=$("$list" --mend "$fs/in.avi" "$fs/out.avi" | tail -n 1)
    mends+="$(seconds "$start") "
    growths+="$(($(used) - before)) "
    rm "$fs/out.avi"
    # What every mend pays before it writes: a process that loads Qt, and the reading.
    start=$(now)
    "$list" --version >/dev/null
    starts+="$(seconds "$start") "
    start=$(now)
    "$list" --check "$fs/in.avi" >/dev/null || true
    checks+="$(seconds "$start") "
  done
  rm "$fs/in.avi"
  local copy mend growth
  copy=$(median <<<"$copies")
  mend=$(median <<<"$mends")
  growth=$(median <<<"$growths")
  echo "$name, its first $size bytes, on XFS with reflink ($rounds rounds, medians):"
  echo "  durable cp --reflink=never: $copy s (each: $copies)"
  echo "  --mend:                     $mend s (each: $mends)"
  echo "  the mend's last line:       $said"
  echo "  --version: $(median <<<"$starts") s, --check: $(median <<<"$checks") s"
  awk -v m="$mend" -v c="$copy" -v g="$growth" -v s="$size" 'BEGIN {
    printf "  ratio: %.3f of the durable copy; used blocks grew by %d bytes, %.4f %% of the file\n",
           m / c, g, 100 * g / s
  }'
}

# Cut 5 MB before its end, inside its last form, as make-workloads.sh cuts opendml-cut.
measure raw-1g.avi $(($(stat -c %s "$input") - 5000000))
if [ -s "$work/opendml-cut.avi" ]; then
  measure opendml-cut.avi "$(stat -c %s "$work/opendml-cut.avi")"
fi
