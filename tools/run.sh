#!/usr/bin/env bash
# Installs what is missing, builds Velmora and starts it. Arguments are passed
# to the program (for example a disk image to open).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
if [ -x build/velmora ]; then
  exec build/velmora "$@"
fi
exec build/velmora-cli "$@"
