#!/usr/bin/env bash
# Times commands in alternating rounds, so that the load of a shared machine falls on each
# alike, and prints each command's median wall time, its median peak memory and its ratio to
# the first command. Each command is one argument, split on spaces; output goes to /dev/null.
# Usage: ratios.sh ROUNDS "YARDSTICK ARGS" "COMMAND ARGS" ...
set -uo pipefail
rounds=$1
shift
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
declare -A times peaks
for ((round = 0; round < rounds; ++round)); do
  for ((i = 1; i <= $#; ++i)); do
    read -r -a argv <<<"${!i}"
    start=$EPOCHREALTIME
    /usr/bin/time -o "$figures" -f '%M' "${argv[@]}" >/dev/null 2>&1
    seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }')
    read -r peak < <(tail -n 1 "$figures")
    times[$i]+="$seconds "
    peaks[$i]+="$peak "
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
first=$(median <<<"${times[1]}")
printf '%9s %9s %7s  %s\n' seconds "peak KiB" ratio command
for ((i = 1; i <= $#; ++i)); do
  t=$(median <<<"${times[$i]}")
  p=$(median <<<"${peaks[$i]}")
  printf '%9s %9s %7.2f  %s\n' "$t" "$p" "$(awk -v t="$t" -v f="$first" 'BEGIN { print (f > 0 ? t / f : 0) }')" "${!i}"
done
