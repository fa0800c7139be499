#!/usr/bin/env bash
# Runs brisquen-list --check and --json on the hostile workloads of the structure reading and
# prints, for each, the time, the peak memory (maximum resident set) and the size of the output.
# Usage: structure-hostile.sh BRISQUEN_LIST DIR
set -uo pipefail
list=$1
dir=$2
out=$(mktemp)
figures=$(mktemp)
trap 'rm -f "$out" "$figures"' EXIT
printf '%-16s %-7s %9s %11s %14s %s\n' workload mode seconds "peak KiB" "output bytes" exit
for name in deep-40k deep-200k-idx1 garbage-16m tiny-26m; do
  for mode in --check --json; do
    /usr/bin/time -o "$figures" -f '%e %M' "$list" "$mode" "$dir/$name.avi" >"$out" 2>/dev/null
    status=$?
    # A command that fails gets a line of its own before the figures.
    read -r seconds peak < <(tail -n 1 "$figures")
    printf '%-16s %-7s %9s %11s %14s %s\n' "$name" "$mode" "$seconds" "$peak" \
      "$(stat -c %s "$out")" "$status"
  done
done
