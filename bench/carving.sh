#!/usr/bin/env bash
# Times the content search through the command line (list --carve, recover
# --carve --all) against PhotoRec, foremost and dd reading the same 1 GiB NTFS
# volume whose deleted files' records were reused, counts the deleted files
# each gives back byte-identical per format, and writes its section of
# bench/RESULTS.md. Makes the volume (bench/work/carving-ntfs.img, mkntfs and
# an ntfs-3g mount) the first time and reuses it.
#
# Usage: bench/carving.sh [--runs N] [--cold-runs N] [--regenerate]
#   --runs N        timed runs per command after one warm-up (default 2)
#   --cold-runs N   runs with the page cache dropped first (default 1; 0: none)
#   --regenerate    make the volume again even if it exists
set -euo pipefail

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO="$(cd "$BENCH_DIR/.." && pwd)"
WORK="${VELMORA_BENCH_WORK:-$BENCH_DIR/work}"
# shellcheck source=bench/lib.sh
source "$BENCH_DIR/lib.sh"
parse_options "--runs --cold-runs" "--regenerate" "$@"
prepare_bench
# The peers, and what makes the sample files.
ensure_more_packages testdisk foremost imagemagick libimage-exiftool-perl ffmpeg

build_release_cli
cmake --build "$BUILD" --target velmora-carve-image >>"$WORK/build.log" 2>&1 || { tail -40 "$WORK/build.log"; exit 1; }

python3 "$BENCH_DIR/carving_bench.py" --cli "$CLI" --carver "$BUILD/velmora-carve-image" --work "$WORK" --repo "$REPO" \
  --out "$BENCH_DIR/RESULTS.md" "${ARGS[@]}"
