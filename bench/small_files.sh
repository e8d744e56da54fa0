#!/usr/bin/env bash
# Times recovering the many-files volume's 100,000 small deleted files against
# ntfsundelete and `cp -r` of the same files, and writes its section of
# bench/RESULTS.md. Makes the volume (bench/make_volumes.sh many) the first
# time and reuses it.
#
# Usage: bench/small_files.sh [--runs N]
#   --runs N   timed runs per command after one warm-up (default 3)
set -euo pipefail

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO="$(cd "$BENCH_DIR/.." && pwd)"
WORK="${VELMORA_BENCH_WORK:-$BENCH_DIR/work}"
# shellcheck source=bench/lib.sh
source "$BENCH_DIR/lib.sh"
prepare_bench

"$BENCH_DIR/make_volumes.sh" many
build_release_cli

python3 "$BENCH_DIR/small_files_bench.py" --cli "$CLI" --work "$WORK" --repo "$REPO" \
  --out "$BENCH_DIR/RESULTS.md" "$@"
