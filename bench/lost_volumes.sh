#!/usr/bin/env bash
# Times the search for lost volumes against dd reading the same disk image,
# warm and cold, and writes its section of bench/RESULTS.md. Makes the image
# (bench/work/lost-volumes.img, 1.5 GiB) the first time and reuses it.
#
# Usage: bench/lost_volumes.sh [--runs N] [--cold-runs N] [--regenerate]
#   --runs N        timed runs per command after one warm-up (default 5)
#   --cold-runs N   runs with the page cache dropped first (default 3; 0: none)
#   --regenerate    make the disk image again even if it exists
set -euo pipefail

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO="$(cd "$BENCH_DIR/.." && pwd)"
WORK="${VELMORA_BENCH_WORK:-$BENCH_DIR/work}"
# shellcheck source=bench/lib.sh
source "$BENCH_DIR/lib.sh"
parse_options "--runs --cold-runs" "--regenerate" "$@"
prepare_bench

build_release_cli

python3 "$BENCH_DIR/lost_volume_bench.py" --cli "$CLI" --work "$WORK" --repo "$REPO" \
  --out "$BENCH_DIR/RESULTS.md" "${ARGS[@]}"
