#!/bin/sh
# The desktop entry validates without a hint, hands the window the file it is opened with, and
# declares the AVI types, so that "Open with" offers Brisquen for them.
# Usage: check_desktop_entry.sh DESKTOP_FILE. Exits 77 when desktop-file-validate is missing.

set -u
entry=$1

command -v desktop-file-validate >/dev/null 2>&1 || { echo "skipped: desktop-file-validate is not installed"; exit 77; }

status=0
said=$(desktop-file-validate "$entry" 2>&1) || status=1
[ -z "$said" ] || { echo "$said"; status=1; }
grep -qx 'Exec=Brisquen %f' "$entry" || { echo "Exec does not pass the file: $(grep '^Exec=' "$entry")"; status=1; }
grep -qx 'MimeType=video/x-msvideo;video/avi;video/msvideo;' "$entry" ||
  { echo "the entry does not declare the AVI types: $(grep '^MimeType=' "$entry")"; status=1; }
grep -qx 'Icon=brisquen' "$entry" || { echo "the entry does not name the installed icon"; status=1; }
exit $status
