#!/usr/bin/env bash
# Cross-builds the Windows programs into build-windows/ with Debian's
# mingw-w64: velmora.exe (the window) and velmora-cli.exe, stripped, with the
# installer (NSIS) and the portable zip made of them. Installs what is missing.
#
#   tools/build-windows.sh           build the programs, the installer and the zip
#   tools/build-windows.sh --test    also build the test programs and run the
#                                    Windows tests under Wine, compare
#                                    velmora-cli.exe with the Linux build's
#                                    velmora-cli on the fixture images, run the
#                                    window on a fixture volume on a virtual X
#                                    server (Xvfb), with a screenshot, and
#                                    install and uninstall with the installer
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

windows_packages=(cmake ninja-build libgtest-dev g++-mingw-w64-x86-64-posix nsis)
$run_tests && windows_packages+=(wine wine64 fonts-wine xvfb xauth imagemagick)
tools/install-deps.sh "${windows_packages[@]}"

jobs=$(nproc)
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_WERROR=ON
if $run_tests; then
  cmake --build build-windows -j "$jobs"
else
  cmake --build build-windows -j "$jobs" --target velmora velmora-cli velmora_installer velmora_portable
fi
echo "Built build-windows/app/velmora.exe, build-windows/cli/velmora-cli.exe, the installer" \
  "build-windows/velmora-*-setup.exe and the portable build-windows/velmora-*-portable.zip"
$run_tests || exit 0

unset DISPLAY
ctest --test-dir build-windows --output-on-failure -j "$jobs"
tools/compare-windows-cli.sh build build-windows
tools/test-windows-window.sh build build-windows
tools/test-windows-installer.sh build build-windows
# Wine's server lingers a few seconds after the last program; wait for it.
WINEPREFIX=$PWD/build-windows/wine-prefix wineserver -w
