#!/usr/bin/env bash
# Times the deep listing (list --deep) against dd reading the same bytes,
# warm and cold, and writes its section of bench/RESULTS.md. Makes the volume
# (bench/work/formatted.img, 1 GiB) the first time and reuses it.
#
# Usage: bench/deep_listing.sh [--runs N] [--cold-runs N] [--regenerate]
#   --runs N        timed runs per command after one warm-up (default 5)
#   --cold-runs N   runs with the page cache dropped first (default 3; 0: none)
#   --regenerate    make the volume image again even if it exists
set -euo pipefail

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO="$(cd "$BENCH_DIR/.." && pwd)"
WORK="${VELMORA_BENCH_WORK:-$BENCH_DIR/work}"
# shellcheck source=bench/lib.sh
source "$BENCH_DIR/lib.sh"
parse_options "--runs --cold-runs" "--regenerate" "$@"
prepare_bench

build_release_cli

python3 "$BENCH_DIR/deep_listing_bench.py" --cli "$CLI" --work "$WORK" --repo "$REPO" \
  --out "$BENCH_DIR/RESULTS.md" "${ARGS[@]}"
