# Shared helpers for the benchmark scripts (sourced, not run).

need_root() {
  if [[ $EUID -ne 0 ]]; then
    echo "run as root: mounting with ntfs-3g, installing packages and dropping caches need it" >&2
    exit 1
  fi
}

# Installs the Debian packages the benchmarks use, only those missing.
ensure_packages() {
  ensure_more_packages ntfs-3g sleuthkit time python3 cmake ninja-build g++ fuse3 fdisk
  # What building the project needs (Qt for the window, which CMake configures
  # along with the rest), from the project's own list.
  local repo
  repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  if [[ -x "$repo/tools/install-deps.sh" ]]; then
    "$repo/tools/install-deps.sh" >/dev/null
  fi
}

# Installs further Debian packages that one benchmark needs, only those missing.
ensure_more_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  if ((${#missing[@]})); then
    echo "== installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

# What every benchmark script does first: root, the packages, the work folder.
prepare_bench() {
  need_root
  ensure_packages
  mkdir -p "$WORK"
}

# The Release build that every benchmark times: the harness project pulls in
# the whole source tree, so velmora-cli is built from it too. Sets BUILD and CLI.
build_release_cli() {
  BUILD="$WORK/build"
  echo "== building velmora-cli (Release) in $BUILD"
  cmake -S "$BENCH_DIR/harness" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$WORK/cmake.log" 2>&1 \
    || { cat "$WORK/cmake.log"; exit 1; }
  cmake --build "$BUILD" --target velmora-cli >"$WORK/build.log" 2>&1 || { tail -40 "$WORK/build.log"; exit 1; }
  CLI="$BUILD/velmora/cli/velmora-cli"
}
