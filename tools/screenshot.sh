#!/usr/bin/env bash
# Takes the README's screenshots of the window, after a scan of a fixture
# volume and with the preview of a deleted picture, on a virtual X server
# (needs xvfb and xauth).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target velmora_screenshot velmora_fixtures
mkdir -p docs/screenshots
# With a window manager when one is installed (openbox), as a user sees it.
shoot() {
  xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    if command -v openbox >/dev/null; then openbox & sleep 1; fi
    QT_QPA_PLATFORM=xcb "$@"' shoot "$build/tests/app/velmora_screenshot" "$@"
}
shoot docs/screenshots/velmora-after-scan.png
shoot --preview docs/screenshots/velmora-preview.png
echo "Written: docs/screenshots/velmora-after-scan.png, docs/screenshots/velmora-preview.png"
