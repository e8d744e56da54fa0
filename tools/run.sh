#!/usr/bin/env bash
# Installs what is missing, builds Velmora and starts the window. Arguments
# are passed to the program (for example disk images to put in its drive list).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
exec build/app/velmora "$@"
