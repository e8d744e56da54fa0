#!/usr/bin/env bash
# Takes the README's screenshot of the window after a scan of a fixture volume,
# on a virtual X server (needs xvfb and xauth). With --disks, instead the
# window with a disk that has no drive letter chosen in step 1 and its
# BitLocker partition in step 2, written to $BUILD/velmora-disks.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target velmora_screenshot velmora_fixtures
if [ "${1:-}" = "--disks" ]; then
  xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
    "$build/tests/app/velmora_screenshot" --disks "$build/velmora-disks.png"
  echo "Written: $build/velmora-disks.png"
  exit 0
fi
mkdir -p docs/screenshots
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  "$build/tests/app/velmora_screenshot" docs/screenshots/velmora-after-scan.png
echo "Written: docs/screenshots/velmora-after-scan.png"
