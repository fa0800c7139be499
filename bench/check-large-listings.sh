#!/usr/bin/env bash
# Checks that brisquen-list lists the large workloads to their last byte: exit status 0, the
# closing line, and a last chunk whose padded body ends where the file ends.
# Usage: check-large-listings.sh BRISQUEN_LIST FILE...
set -euo pipefail
list=$1
shift
for file in "$@"; do
  listing=$(mktemp)
  "$list" "$file" >"$listing"
  last=$(grep -E '^[0-9A-F]{8,}: +[^ ]{4} [0-9]+' "$listing" | tail -n 1)
  python3 - "$file" "$listing" "$last" <<'PY'
import os, sys
path, listing, last = sys.argv[1:]
offset, rest = last.split(":", 1)
size = int(rest.split()[1])
end = int(offset, 16) + 8 + size + (size & 1)
with open(listing, "rb") as f:
    closing = f.read().endswith(b"\n\n")
if not closing or end != os.path.getsize(path):
    sys.exit(f"{path}: the listing ends at {end:X} of {os.path.getsize(path):X}, closing line: {closing}")
print(f"{path}: listed to its last byte ({end:X}), {last.split(':')[0]} is its last chunk")
PY
  rm -f "$listing"
done
