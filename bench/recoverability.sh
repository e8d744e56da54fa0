#!/usr/bin/env bash
# Times what the recoverability columns cost velmora-cli list on the
# many-files volume (against the listing without them, list --owners and
# ntfsundelete -s) and writes its section of bench/RESULTS.md. Makes the
# volume the first time (bench/make_volumes.sh many) and reuses it.
#
# Usage: bench/recoverability.sh [--runs N] [--quiet-wait S]
#   --runs N         timed runs per command after one warm-up (default 5)
#   --quiet-wait S   seconds each turn may wait for an idle machine (default 30)
set -euo pipefail

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO="$(cd "$BENCH_DIR/.." && pwd)"
WORK="${VELMORA_BENCH_WORK:-$BENCH_DIR/work}"
# shellcheck source=bench/lib.sh
source "$BENCH_DIR/lib.sh"
parse_options "--runs --quiet-wait" "" "$@"
prepare_bench
[ -f "$WORK/many-files.img" ] || "$BENCH_DIR/make_volumes.sh" many

build_release_cli

python3 "$BENCH_DIR/recoverability_bench.py" --cli "$CLI" --work "$WORK" --repo "$REPO" \
  --out "$BENCH_DIR/RESULTS.md" "${ARGS[@]}"
