#!/usr/bin/env bash
# Installs into a scratch prefix, puts the installed-window test beside the
# installed velmora, makes that bin folder read-only and runs the test there
# on Qt's offscreen platform. Nothing may be written into the bin folder.
# Usage: installed_window_test.sh BUILD_DIR TEST_PROGRAM
set -euo pipefail
build=$1
test_program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$(mktemp -d)
trap 'chmod -R u+w "$prefix"; rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > "$prefix/install.log"
cp "$test_program" "$prefix/bin/"
chmod a-w "$prefix/bin"
QT_QPA_PLATFORM=offscreen "$prefix/bin/$(basename "$test_program")"
leftovers=$(find "$prefix/bin" -newer "$prefix/install.log" ! -path "$prefix/bin" ! -name "$(basename "$test_program")")
[ -z "$leftovers" ] || fail "written into the read-only program folder: $leftovers"
