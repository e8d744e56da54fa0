#!/usr/bin/env bash
# Installs into a scratch prefix and runs the installed-window test from two
# read-only program folders: the installed bin folder, and a portable copy
# with the guides beside it. Run as root, the test runs as nobody, for whom
# the folders are read-only indeed. Nothing may be written into either folder.
# Usage: installed_window_test.sh BUILD_DIR TEST_PROGRAM
set -euo pipefail
build=$1
test_program=$2
name=$(basename "$test_program")
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
cp "$test_program" "$prefix/bin/"
mkdir "$scratch/portable"
cp "$test_program" "$build/app/velmora" "$scratch/portable/"
cp -r "$prefix/share/velmora/docs" "$scratch/portable/docs"
chmod a-w "$prefix/bin" "$scratch/portable"

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
  else
    "$@"
  fi
}
for folder in "$prefix/bin" "$scratch/portable"; do
  echo "== from $folder"
  before=$(ls -A "$folder")
  as_user env QT_QPA_PLATFORM=offscreen TMPDIR=/tmp "$folder/$name" || fail "window test from $folder"
  [ "$(ls -A "$folder")" = "$before" ] || fail "written into the read-only program folder $folder: $(ls -A "$folder")"
done
