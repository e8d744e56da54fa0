#!/usr/bin/env bash
# Cross-builds the Windows programs into build-windows/ with Debian's
# mingw-w64: velmora.exe (the window), velmora-cli.exe, and the test
# programs. Installs what is missing.
#
#   tools/build-windows.sh           build only
#   tools/build-windows.sh --test    also run the Windows tests under Wine,
#                                    compare velmora-cli.exe with the Linux
#                                    build's velmora-cli on the fixture images,
#                                    and run velmora.exe on a fixture volume on
#                                    a virtual X server (Xvfb), with a screenshot
#
# Wine's prefix is made in build-windows/wine-prefix; only the window's test
# gives Wine a display, its own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=false
case "${1:-}" in
  "") ;;
  --test) run_tests=true ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

windows_packages=(cmake ninja-build libgtest-dev g++-mingw-w64-x86-64-posix)
$run_tests && windows_packages+=(wine wine64 fonts-wine xvfb xauth imagemagick)
tools/install-deps.sh "${windows_packages[@]}"

jobs=$(nproc)
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_WERROR=ON
cmake --build build-windows -j "$jobs"
echo "Built build-windows/app/velmora.exe and build-windows/cli/velmora-cli.exe"
$run_tests || exit 0

unset DISPLAY
ctest --test-dir build-windows --output-on-failure -j "$jobs"
tools/compare-windows-cli.sh build build-windows
tools/test-windows-window.sh build build-windows
# Wine's server lingers a few seconds after the last program; wait for it.
WINEPREFIX=$PWD/build-windows/wine-prefix wineserver -w
