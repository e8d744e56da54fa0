#!/usr/bin/env bash
# Profiles velmora-cli on the many-files volume with perf (CPU-clock samples,
# since virtual machines often have no hardware counters), to show where list
# and recover spend their time. Writes bench/work/profile-*.txt.
# Usage: bench/profile.sh [list|recover|all]
set -euo pipefail

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="${VELMORA_BENCH_WORK:-$BENCH_DIR/work}"
WHAT="${1:-all}"

# shellcheck source=bench/lib.sh
source "$BENCH_DIR/lib.sh"
need_root
ensure_packages
command -v perf >/dev/null || { apt-get update -qq; DEBIAN_FRONTEND=noninteractive apt-get install -y -qq linux-perf; }

# Release optimisation, with symbols and frame pointers so the call graph holds.
BUILD="$WORK/build-profile"
cmake -S "$BENCH_DIR/harness" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-g -fno-omit-frame-pointer" >"$WORK/cmake-profile.log" 2>&1
cmake --build "$BUILD" --target velmora-cli >"$WORK/build-profile.log" 2>&1
CLI="$BUILD/velmora/cli/velmora-cli"
"$BENCH_DIR/make_volumes.sh" many
IMG="$WORK/many-files.img"
cat "$IMG" >/dev/null   # warm cache, as in the main tables

profile() {
  local name="$1"; shift
  local data="$WORK/perf-$name.data" out="$WORK/profile-$name.txt"
  perf record -q -e cpu-clock -F 1999 --call-graph dwarf,32768 -o "$data" -- "$@" >/dev/null 2>&1
  {
    echo "# perf, cpu-clock samples: velmora-cli $name on many-files.img (warm cache)"
    echo "## self time by function"
    perf report -i "$data" --stdio --no-children --sort symbol -g none --percent-limit 0.7 2>/dev/null \
      | grep -v '^#' | sed -e 's/[ -]*$//' -e '/^$/d'
    echo "## time including callees (velmora functions)"
    perf report -i "$data" --stdio --children --sort symbol -g none --percent-limit 1 2>/dev/null \
      | grep -v '^#' | grep 'velmora::' | grep -v '(inlined)' | sed -e 's/[ -]*$//' -e '/^$/d'
  } >"$out"
  echo "== $out"
  head -40 "$out"
}

if [[ "$WHAT" == all || "$WHAT" == list ]]; then
  profile list "$CLI" list "$IMG"
fi
if [[ "$WHAT" == all || "$WHAT" == recover ]]; then
  OUT="$WORK/profile-recover-out"
  rm -rf "$OUT"
  profile recover "$CLI" recover "$IMG" --out "$OUT" --all --force
  rm -rf "$OUT"
fi
