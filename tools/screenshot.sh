#!/usr/bin/env bash
# Takes the README's screenshot of the window after a scan of a fixture volume,
# on a virtual X server (needs xvfb and xauth).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target velmora_screenshot velmora_fixtures
mkdir -p docs/screenshots
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  "$build/tests/app/velmora_screenshot" docs/screenshots/velmora-after-scan.png
echo "Written: docs/screenshots/velmora-after-scan.png"
