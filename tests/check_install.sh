#!/bin/sh
# Installs the build into a temporary DESTDIR under the prefix /usr, as the Debian package
# does, and checks that every file a desktop and a package need arrives where it belongs,
# and that the installed command-line companion runs and knows its version.
# Usage: check_install.sh CMAKE BUILD_DIR VERSION

set -u
cmake=$1
build=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! DESTDIR=$work "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  exit 1
fi

status=0
expect() {
  [ -f "$work/usr/$1" ] || { echo "not installed: /usr/$1"; status=1; }
}
expect bin/Brisquen
expect bin/brisquen-list
expect share/applications/brisquen.desktop
expect share/icons/hicolor/scalable/apps/brisquen.svg
for size in 16 24 32 48 64 128 256; do
  expect "share/icons/hicolor/${size}x${size}/apps/brisquen.png"
done
expect share/man/man1/brisquen-list.1
expect share/man/man1/Brisquen.1

for exe in Brisquen brisquen-list; do
  [ -x "$work/usr/bin/$exe" ] || { echo "not executable: /usr/bin/$exe"; status=1; }
done

# The install step rewrites the executables' search paths: the installed one must still run.
said=$("$work/usr/bin/brisquen-list" --version 2>&1)
[ "$said" = "brisquen-list $version" ] || { echo "installed brisquen-list --version said: $said"; status=1; }

[ $status -eq 0 ] && echo "installed: $(cd "$work" && find usr -type f | wc -l) files"
exit $status
