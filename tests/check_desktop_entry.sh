#!/bin/sh
# The desktop entry validates without a hint, starts the window without arguments (it takes
# none) and claims no file type, since it could not be handed a file.
# Usage: check_desktop_entry.sh DESKTOP_FILE. Exits 77 when desktop-file-validate is missing.

set -u
entry=$1

command -v desktop-file-validate >/dev/null 2>&1 || { echo "skipped: desktop-file-validate is not installed"; exit 77; }

status=0
said=$(desktop-file-validate "$entry" 2>&1) || status=1
[ -z "$said" ] || { echo "$said"; status=1; }
grep -qx 'Exec=Brisquen' "$entry" || { echo "Exec is not the bare command: $(grep '^Exec=' "$entry")"; status=1; }
if grep -q '^MimeType=' "$entry"; then
  echo "the entry claims file types: $(grep '^MimeType=' "$entry")"
  status=1
fi
grep -qx 'Icon=brisquen' "$entry" || { echo "the entry does not name the installed icon"; status=1; }
exit $status
