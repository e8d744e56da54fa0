#!/usr/bin/env bash
# Makes the benchmark volumes with mkntfs and the ntfs-3g driver:
#   bench/work/many-files.img  ~200,000 small files in a few hundred folders, half deleted
#   bench/work/big-files.img   three files of 300-400 MB deleted, one of them in thousands of runs
# Each image is kept once made; it is made again only when missing or when
# --force is given. Usage: bench/make_volumes.sh [--force] [many|big|all]
set -euo pipefail

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="${VELMORA_BENCH_WORK:-$BENCH_DIR/work}"
FORCE=0
WHICH=all
for arg in "$@"; do
  case "$arg" in
    --force) FORCE=1 ;;
    many|big|all) WHICH="$arg" ;;
    *) echo "usage: $0 [--force] [many|big|all]" >&2; exit 2 ;;
  esac
done

# shellcheck source=bench/lib.sh
source "$BENCH_DIR/lib.sh"
need_root
ensure_packages

mkdir -p "$WORK"
# A mount point of this run's own, so two runs never unmount each other's.
MNT="$WORK/mnt.$$"
mkdir -p "$MNT"

cleanup() {
  if mountpoint -q "$MNT"; then umount "$MNT" || fusermount -u "$MNT" || true; fi
  rmdir "$MNT" 2>/dev/null || true
}
trap cleanup EXIT

# make_volume NAME SIZE MODE LABEL
make_volume() {
  local name="$1" size="$2" mode="$3" label="$4"
  local img="$WORK/$name.img"
  if [[ -f "$img" && -f "$WORK/$name.facts" && $FORCE -eq 0 ]]; then
    echo "== $name.img exists (bench/make_volumes.sh --force to make it again)"
    return
  fi
  echo "== making $name.img ($size)"
  local started=$SECONDS
  rm -f "$img" "$img.partial" "$WORK/$name.facts"
  truncate -s "$size" "$img.partial"
  mkntfs -F -Q -L "$label" "$img.partial" >"$WORK/$name.mkntfs.log" 2>&1
  ntfs-3g "$img.partial" "$MNT"
  python3 "$BENCH_DIR/populate.py" "$mode" "$MNT" "$WORK"
  sync
  umount "$MNT"
  # Only a finished volume gets its final name, so a broken run is never reused.
  mv "$img.partial" "$img"
  python3 "$BENCH_DIR/populate.py" facts "$img" "$WORK" "$name"
  echo "== $name.img done in $((SECONDS - started)) s"
}

if [[ "$WHICH" == all || "$WHICH" == many ]]; then make_volume many-files 4G many ManyFiles; fi
if [[ "$WHICH" == all || "$WHICH" == big ]]; then make_volume big-files 1536M big BigFiles; fi
