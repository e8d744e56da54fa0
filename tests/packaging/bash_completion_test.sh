#!/usr/bin/env bash
# velmora-cli's bash completion, given command lines as bash hands them over.
# Usage: bash_completion_test.sh COMPLETION_FILE
set -uo pipefail
# shellcheck source=/dev/null
source "$1"
fail=0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/out folder" "$scratch/other"
touch "$scratch/disk.img"
cd "$scratch" || exit 1

# One case: the words so far (the last one being completed), then what the
# completion must offer, sorted and joined by '|'.
check() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _velmora_cli
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: velmora-cli ${*}<TAB>: got '$got', expected '$expected'" >&2
    fail=1
  fi
}

check "--help|cat|drives|list|partitions|recover" velmora-cli ""
check "list" velmora-cli l
check "--help" velmora-cli --h
check "--carve|--deep|--format|--help|--match|--no-recoverability|--owners|--partition|--run-pause-ms|--start|--whole-volume" velmora-cli list disk.img --
check "--all|--carve|--deep|--force|--help|--index|--keep-folders|--match|--no-recoverability|--out|--partition|--run-pause-ms|--start|--whole-volume" velmora-cli recover x --
check "--carve|--deep|--force|--help|--index|--match|--partition|--run-pause-ms|--start|--whole-volume" velmora-cli cat x --
check "--deep|--help|--search" velmora-cli partitions -
check "--help" velmora-cli drives -
check "json|tsv" velmora-cli list disk.img --format ""
check "json" velmora-cli list disk.img --format j
check "other|out folder" velmora-cli recover disk.img --out o
check "" velmora-cli list disk.img --partition ""
check "" velmora-cli drives ""
# The source: files and folders; none once it is given.
check "disk.img" velmora-cli list d
check "disk.img" velmora-cli recover --partition 1 d
check "" velmora-cli list disk.img d
check "" velmora-cli list disk.img --match x ""
check "" velmora-cli unknown ""
exit $fail
