#!/usr/bin/env bash
# Takes the README's screenshots of the window, after a scan of a fixture
# volume and with the preview of a deleted picture, on a virtual X server
# (needs xvfb and xauth). With --disks, instead the window with a disk that
# has no drive letter chosen in step 1 and its BitLocker partition in step 2,
# written to $BUILD/velmora-disks.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target velmora_screenshot velmora_fixtures
# With a window manager when one is installed (openbox), as a user sees it.
shoot() {
  xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    if command -v openbox >/dev/null; then openbox & sleep 1; fi
    QT_QPA_PLATFORM=xcb "$@"' shoot "$build/tests/app/velmora_screenshot" "$@"
}
if [ "${1:-}" = "--disks" ]; then
  shoot --disks "$build/velmora-disks.png"
  echo "Written: $build/velmora-disks.png"
  exit 0
fi
mkdir -p docs/screenshots
shoot docs/screenshots/velmora-after-scan.png
shoot --preview docs/screenshots/velmora-preview.png
echo "Written: docs/screenshots/velmora-after-scan.png, docs/screenshots/velmora-preview.png"
