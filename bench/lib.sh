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

# Gathers a timing script's options into ARGS for its Python half: each
# option named in the first word list takes the word after it, each in the
# second stands alone; anything else prints the script's usage and exits.
#   parse_options "--runs --cold-runs" "--regenerate" "$@"
parse_options() {
  local valued=" $1 " flags=" $2 "
  shift 2
  ARGS=()
  while (($#)); do
    if [[ $valued == *" $1 "* && $# -ge 2 ]]; then
      ARGS+=("$1" "$2")
      shift 2
    elif [[ $flags == *" $1 "* ]]; then
      ARGS+=("$1")
      shift
    else
      print_usage
      exit 2
    fi
  done
}

# The script's usage: its header comment, below the #! line.
print_usage() {
  awk 'NR == 1 { next } /^#/ { print; next } { exit }' "$0" >&2
}
