#!/usr/bin/env bash
# Builds Velmora and runs the whole test suite: once in a normal build with
# warnings as errors, the Windows build (cross-built with mingw-w64) under
# Wine together with a comparison of its command line with the Linux one,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded
# parts (the window and its workers) under ThreadSanitizer, then every fuzz
# target briefly (VELMORA_FUZZ_SECONDS each, default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DVELMORA_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

tools/build-windows.sh --test

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_WERROR=ON -DVELMORA_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# The installation and package checks ran in the normal build.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE packaging
threaded_tests=(velmora_app_core_tests velmora_main_form_tests velmora_result_list_window_tests velmora_work_flow_tests)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON -DVELMORA_TSAN=ON
cmake --build build-tsan -j "$jobs" --target "${threaded_tests[@]}"
ctest --test-dir build-tsan --output-on-failure -R '^velmora_(main_form|result_list_window|work_flow)_tests$'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/app/velmora_app_core_tests

tools/fuzz.sh "${VELMORA_FUZZ_SECONDS:-30}"
echo "All tests passed."
