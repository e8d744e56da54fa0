#!/usr/bin/env bash
# Runs the Linux build's velmora-cli and the Windows build's velmora-cli.exe
# (under Wine) on every fixture image and checks that both print the same
# (line endings aside) and write the same files: partitions, list as TSV, as
# JSON and with --owners, and recover --all (also with --keep-folders), with
# the files' times; once in UTC and once in a zone with summer time.
#
#   tools/compare-windows-cli.sh [LINUX_BUILD [WINDOWS_BUILD]]   (build, build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
windows_build=${2:-build-windows}
linux_cli=$linux_build/cli/velmora-cli
windows_cli=$windows_build/cli/velmora-cli.exe
[ -f "$windows_cli" ] || { echo "$windows_cli is missing: run tools/build-windows.sh" >&2; exit 2; }
if [ ! -x "$linux_cli" ] || [ ! -f "$linux_build/fixtures/ntfs-1k/volume.img" ]; then
  tools/install-deps.sh
  cmake -S . -B "$linux_build" -G Ninja
  cmake --build "$linux_build" -j "$(nproc)" --target velmora-cli velmora_fixtures
fi

export WINEPREFIX=$PWD/$windows_build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
checks=0

# same LABEL LINUX_FILE WINDOWS_FILE: the two files hold the same lines.
same() {
  checks=$((checks + 1))
  if ! diff <(tr -d '\r' < "$3") <(tr -d '\r' < "$2") > "$work/diff"; then
    echo "DIFFERENT ($1): < Windows, > Linux"
    head -20 "$work/diff"
    failures=$((failures + 1))
  fi
}

# both LABEL ARGS...: runs both programs with the same arguments.
both() {
  local label=$1
  shift
  local linux_status=0 windows_status=0
  "$linux_cli" "$@" > "$work/linux.out" 2> "$work/linux.err" || linux_status=$?
  wine "$windows_cli" "$@" > "$work/windows.out" 2> "$work/windows.err" || windows_status=$?
  echo "$linux_status" >> "$work/linux.out"
  echo "$windows_status" >> "$work/windows.out"
  same "$label: output and exit status" "$work/linux.out" "$work/windows.out"
  same "$label: messages" "$work/linux.err" "$work/windows.err"
}

# recover_both LABEL ARGS...: recovers into a folder of each and compares
# what is said (paths cut down to the file names) and what is written.
recover_both() {
  local label=$1
  shift
  local out="$work/out-$checks"
  local linux_status=0 windows_status=0
  "$linux_cli" recover "$@" --all --out "$out/linux" > "$work/linux.out" 2> "$work/linux.err" || linux_status=$?
  wine "$windows_cli" recover "$@" --all --out "$out/windows" > "$work/windows.out" 2> "$work/windows.err" ||
    windows_status=$?
  # "written<TAB>PATH": the folder part ends at the last '/' on Linux and at
  # the last (escaped) backslash on Windows.
  sed -i 's#^written\t.*/#written\t#; $a\'"$linux_status" "$work/linux.out"
  tr -d '\r' < "$work/windows.out" | sed 's#^written\t.*\\\\#written\t#; $a\'"$windows_status" > "$work/windows.names"
  same "$label: recover output and exit status" "$work/linux.out" "$work/windows.names"
  same "$label: recover messages" "$work/linux.err" "$work/windows.err"
  # A source that cannot be read leaves no output folder behind: then
  # neither program made one.
  [ -d "$out/linux" ] || [ -d "$out/windows" ] || return 0
  # The times the files and folders were given, before reading them moves
  # their access times on.
  (cd "$out/linux" 2> /dev/null && find . -mindepth 1 -printf '%P %T@ %A@\n' | sort) > "$work/linux.times" || true
  (cd "$out/windows" 2> /dev/null && find . -mindepth 1 -printf '%P %T@ %A@\n' | sort) > "$work/windows.times" || true
  same "$label: times" "$work/linux.times" "$work/windows.times"
  checks=$((checks + 1))
  if ! diff -r "$out/linux" "$out/windows" > "$work/diff"; then
    echo "DIFFERENT ($label: recovered files)"
    head -20 "$work/diff"
    failures=$((failures + 1))
  fi
  (cd "$out/linux" 2> /dev/null && find . -type f ! -perm -u=w | sort) > "$work/linux.readonly" || true
  (cd "$out/windows" 2> /dev/null && find . -type f ! -perm -u=w | sort) > "$work/windows.readonly" || true
  same "$label: read-only files" "$work/linux.readonly" "$work/windows.readonly"
}

volumes=("$linux_build"/fixtures/ntfs-*/volume.img)
disks=("$linux_build"/tests/devices/fixtures/*.img)
for zone in UTC0 "CET-1CEST,M3.5.0,M10.5.0/3"; do
  export TZ=$zone
  for volume in "${volumes[@]}"; do
    both "$volume ($zone)" list "$volume"
    both "$volume ($zone) json" list "$volume" --format json
    both "$volume ($zone) owners" list "$volume" --owners
    recover_both "$volume ($zone)" "$volume"
    if [ "$zone" = UTC0 ]; then recover_both "$volume ($zone) keep folders" "$volume" --keep-folders; fi
  done
  for disk in "${disks[@]}"; do
    both "$disk partitions" partitions "$disk"
    for drive in $("$linux_cli" partitions "$disk" | sed -n 's/^NTFS Drive \([0-9]*\)\t.*/\1/p'); do
      both "$disk --partition $drive ($zone)" list "$disk" --partition "$drive"
      recover_both "$disk --partition $drive ($zone)" "$disk" --partition "$drive"
    done
  done
done

if [ "$failures" -ne 0 ]; then
  echo "velmora-cli.exe differs from velmora-cli in $failures of $checks checks." >&2
  exit 1
fi
echo "velmora-cli.exe under Wine matches velmora-cli in all $checks checks."
