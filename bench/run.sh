#!/usr/bin/env bash
# Runs the whole benchmark: installs what is missing, builds velmora-cli in
# Release, makes the volumes when missing, times Velmora side by side with
# ntfsundelete, The Sleuth Kit and the read/copy floors, and writes
# bench/RESULTS.md.
#
# Usage: bench/run.sh [--runs N] [--cold-runs N] [--regenerate]
#   --runs N        timed runs per command after one warm-up (default 5)
#   --cold-runs N   extra runs with the page cache dropped first (default 3; 0: none)
#   --regenerate    make the volumes again even if they exist
set -euo pipefail

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO="$(cd "$BENCH_DIR/.." && pwd)"
WORK="${VELMORA_BENCH_WORK:-$BENCH_DIR/work}"
RUNS=5
COLD_RUNS=3
REGENERATE=()
while (($#)); do
  case "$1" in
    --runs) RUNS="$2"; shift 2 ;;
    --cold-runs) COLD_RUNS="$2"; shift 2 ;;
    --regenerate) REGENERATE=(--force); shift ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done

# shellcheck source=bench/lib.sh
source "$BENCH_DIR/lib.sh"
prepare_bench

build_release_cli

SEARCH_HARNESS=""
if cmake --build "$BUILD" --target velmora-search-bench >>"$WORK/build.log" 2>&1; then
  SEARCH_HARNESS="$BUILD/velmora-search-bench"
else
  echo "== the engine search harness did not build (see $WORK/build.log); going on without it"
fi

# The window's own harness, once app/ provides a target of this name.
WINDOW_HARNESS=""
if grep -rqs "velmora-window-bench" "$BENCH_DIR/harness" "$REPO/app" "$REPO/CMakeLists.txt"; then
  if cmake --build "$BUILD" --target velmora-window-bench >>"$WORK/build.log" 2>&1; then
    WINDOW_HARNESS="$(find "$BUILD" -type f -name velmora-window-bench -perm -u+x | head -1)"
  else
    echo "== app/ names velmora-window-bench but it did not build (see $WORK/build.log)"
  fi
fi

"$BENCH_DIR/make_volumes.sh" "${REGENERATE[@]}" all

echo "== timing (this takes a while; see bench/README.md)"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
python3 "$BENCH_DIR/bench.py" --cli "$CLI" --work "$WORK" --repo "$REPO" --out "$BENCH_DIR/RESULTS.md" \
  --runs "$RUNS" --cold-runs "$COLD_RUNS" --search-harness "$SEARCH_HARNESS" --window-harness "$WINDOW_HARNESS"
