#!/usr/bin/env bash
# Runs a fuzzer (of the walk or of the structure reading) in a work folder: the seeds
# (fuzz/corpus, the regression inputs and the real files of tests/data) are copied into
# WORK/corpus next to whatever earlier runs found there, libFuzzer adds what it finds, and an input that breaks a check lands in
# WORK/artifacts. The options after WORK go to libFuzzer.
# Usage: run-fuzzer.sh FUZZER WORK [libFuzzer options...]
set -euo pipefail
fuzzer=$1
work=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/corpus" "$work/artifacts"
for seed in "$here"/corpus/* "$here"/regressions/* "$here"/../tests/data/*.avi; do
  if [ -f "$seed" ]; then cp -n "$seed" "$work/corpus/"; fi
done
# A scan or a reading always ends (each step moves on by a byte at least) and allocates no
# more than the file holds: a slow input, a large allocation or a growing footprint is a
# finding. Inputs up to 1 MiB let nesting reach tens of thousands of levels.
exec "$fuzzer" -dict="$here/brisquen.dict" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 \
  -max_len=1048576 -artifact_prefix="$work/artifacts/" "$@" "$work/corpus"
