#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for
# SECONDS (default 30), seeded from the fixture volumes. Inputs that fail are
# left in build-fuzz/artifacts/<target>/; copy them to
# tests/fuzz/regressions/<target>/ once fixed. Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(mft_record mount scan partitions rtf ini lznt1 carving)

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON
cmake --build "$build" -j "$(nproc)"

fixtures="$build/fixtures"
for volume in ntfs-1k ntfs-4k ntfs-compressed; do
  if [ ! -d "$fixtures/$volume" ]; then
    mkdir -p "$fixtures/$volume"
    tar xzf "tests/fixtures/$volume.tar.gz" -C "$fixtures/$volume"
  fi
done
if [ ! -d "$fixtures/carving" ]; then
  mkdir -p "$fixtures/carving"
  tar xJf tests/fixtures/carving.tar.xz -C "$fixtures/carving"
fi
if [ ! -f "$fixtures/mbr_mixed.img" ]; then
  tar xzf tests/devices/fixtures/partition_disks.tar.gz -C "$fixtures"
fi
python3 tests/fuzz/make_seeds.py "$fixtures" "$build/seeds"

declare -A max_len=([mft_record]=4096 [mount]=400000 [scan]=200000 [partitions]=131072 [rtf]=65536 [ini]=8192 [lznt1]=65538 [carving]=65536)
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  seeds="$build/seeds/$target"
  mkdir -p "$seeds"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$build/tests/fuzz/fuzz_$target" "$corpus" "$seeds" tests/fuzz/regressions/"$target" \
      -max_total_time="$seconds" -max_len="${max_len[$target]:-65536}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 2>"$build/fuzz_$target.log"; then
    echo "fuzz_$target found a failure; see $build/fuzz_$target.log and $artifacts/"
    status=1
  fi
  grep -E 'stat::number_of_executed_units|cov:' "$build/fuzz_$target.log" | tail -2
done
exit $status
