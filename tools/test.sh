#!/usr/bin/env bash
# Builds Velmora and runs the whole test suite: once in a normal build with
# warnings as errors, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz target briefly (VELMORA_FUZZ_SECONDS each, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DVELMORA_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_WERROR=ON -DVELMORA_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
tools/fuzz.sh "${VELMORA_FUZZ_SECONDS:-20}"
echo "All tests passed."
