#!/bin/sh
# The manual pages render without a single warning, and the page of brisquen-list describes
# every option that its usage text offers.
# Usage: check_manpages.sh BRISQUEN_LIST PAGE... Exits 77 when groff is missing.

set -u
list=$1
shift

command -v groff >/dev/null 2>&1 || { echo "skipped: groff is not installed"; exit 77; }

status=0
for page in "$@"; do
  if ! groff -ww -man -Tutf8 "$page" >/dev/null 2>"$page.warnings"; then
    echo "groff failed on $page"
    status=1
  fi
  if [ -s "$page.warnings" ]; then
    echo "warnings rendering $page:"
    cat "$page.warnings"
    status=1
  fi
  rm -f "$page.warnings"
  case $page in
    */brisquen-list.1)
      for option in $("$list" --help | grep -o -- '--[a-z]*' | sort -u); do
        escaped=$(printf '%s' "$option" | sed 's/-/\\-/g')
        grep -qF -- "$escaped" "$page" || { echo "$page does not describe $option"; status=1; }
      done
      ;;
  esac
done
exit $status
