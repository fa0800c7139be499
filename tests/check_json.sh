#!/usr/bin/env bash
# The JSON documents of the committed ffmpeg files: each is the golden document kept beside
# the file (data/NAME.json, where the program's version stands as VERSION), carries the
# version of the build, loads with jq, and holds one node for every chunk that a plain walk of
# the file (below, independent of the program) counts.
# Usage: check_json.sh BRISQUEN_LIST DATA_DIR VERSION. Exits 77 when jq is missing.
set -u
list=$1
data=$2
version=$3
command -v jq >/dev/null 2>&1 || { echo "skipped: jq is not installed"; exit 77; }

# Counts the chunks between two offsets of the file whose bytes are in `bytes`, and those
# inside every RIFF and LIST.
le32_at() {
  echo $((bytes[$1] + 256 * bytes[$1 + 1] + 65536 * bytes[$1 + 2] + 16777216 * bytes[$1 + 3]))
}
count_chunks() {
  local position=$1 end=$2 id size
  while [ $((position + 8)) -le "$end" ]; do
    id=$(le32_at "$position")
    size=$(le32_at $((position + 4)))
    chunks=$((chunks + 1))
    # 1179011410 is "RIFF" and 1414744396 "LIST", read as little-endian numbers.
    if [ "$id" = 1179011410 ] || [ "$id" = 1414744396 ]; then
      count_chunks $((position + 12)) $((position + 8 + size))
    fi
    position=$((position + 8 + size + size % 2))
  done
}

status=0
cd "$data" || exit 1
for file in video-pcm.avi palette.avi audio-only.avi info-tags.avi; do
  document=$(mktemp)
  "$list" --json "$file" > "$document" || { echo "$file: brisquen-list --json failed"; status=1; }
  [ "$(jq -r .version "$document")" = "$version" ] || { echo "$file: not version $version"; status=1; }
  sed 's/^  "version": ".*",$/  "version": "VERSION",/' "$document" | diff -u "${file%.avi}.json" - ||
    status=1
  if ! jq empty "${file%.avi}.json" "$document"; then
    echo "$file: the document does not load"
    status=1
  fi
  nodes=$(jq '[.. | objects | select(has("id"))] | length' "$document")
  read -r -a bytes <<< "$(od -An -v -tu1 "$file" | tr -s ' \n' ' ')"
  chunks=0
  count_chunks 0 "${#bytes[@]}"
  if [ "$nodes" != "$chunks" ]; then
    echo "$file: $nodes nodes in the document, $chunks chunks in the file"
    status=1
  fi
  rm -f "$document"
done
exit $status
