#!/usr/bin/env bash
# Times the content search over images that each hold one family of the
# document, sound, video and archive formats (the samples of
# tests/carving/fixtures, packed one after the other), against dd reading the
# same image, and writes its section of bench/RESULTS.md: what following each
# format's structure costs in the search's inner loop. Then every sample once,
# searched by the same tool and by PhotoRec: files given back byte for byte.
#
# Usage: bench/carving_formats.sh [--runs N] [--size MiB] [--regenerate]
#   --runs N        timed runs per command after one warm-up (default 5)
#   --size MiB      size of each image (default 256)
#   --regenerate    make the images again even if they exist
set -euo pipefail

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO="$(cd "$BENCH_DIR/.." && pwd)"
WORK="${VELMORA_BENCH_WORK:-$BENCH_DIR/work}"
# shellcheck source=bench/lib.sh
source "$BENCH_DIR/lib.sh"
parse_options "--runs --size" "--regenerate" "$@"
prepare_bench
# PhotoRec, the peer the samples are compared with.
dpkg-query -W -f='${Status}' testdisk 2>/dev/null | grep -q "install ok installed" \
  || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq testdisk

# The search's test tool, velmora-carve-image, in Release.
BUILD="$WORK/build-carving"
echo "== building velmora-carve-image (Release) in $BUILD"
cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$WORK/cmake-carving.log" 2>&1 \
  || { cat "$WORK/cmake-carving.log"; exit 1; }
cmake --build "$BUILD" --target velmora-carve-image >"$WORK/build-carving.log" 2>&1 \
  || { tail -40 "$WORK/build-carving.log"; exit 1; }

python3 "$BENCH_DIR/carving_formats_bench.py" --carve "$BUILD/tests/carving/velmora-carve-image" \
  --work "$WORK" --repo "$REPO" --out "$BENCH_DIR/RESULTS.md" "${ARGS[@]}"
