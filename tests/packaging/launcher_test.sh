#!/usr/bin/env bash
# The menu's launcher, velmora-pkexec, in a scratch installation whose velmora
# is replaced by a recorder of its user, environment and arguments. As a user
# it asks pkexec (a stand-in here) to run its own second stage as root, with
# the display's variables in the arguments, and starts the window without
# root when pkexec refuses or is missing; as root under pkexec it takes over
# only the variables it knows. Run as root, the user's side runs as nobody.
# Usage: launcher_test.sh BUILD_DIR
set -euo pipefail
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
launcher=$prefix/bin/velmora-pkexec
mkdir -m 777 "$scratch/records"
record=$scratch/records/velmora
pkexec_record=$scratch/records/pkexec

cat > "$prefix/bin/velmora" <<RECORDER
#!/bin/sh
{ echo "uid=\$(id -u)"
  for name in DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_CONFIG_HOME LD_PRELOAD; do
    eval "echo \$name=\\\${\$name-unset}"
  done
  printf 'arg=%s\n' "\$@"; } > $record
RECORDER
chmod 755 "$prefix/bin/velmora"

# The tools the launcher calls, without pkexec; a stand-in pkexec that records
# its arguments and answers with the status in its file name is added per case.
mkdir -p "$scratch/tools"
for tool in id readlink dirname; do ln -s "$(command -v "$tool")" "$scratch/tools/$tool"; done
for status in 0 1 126 127; do
  mkdir -p "$scratch/pkexec-$status"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > %s\nexit %s\n' "$pkexec_record" "$status" > "$scratch/pkexec-$status/pkexec"
  chmod 755 "$scratch/pkexec-$status/pkexec"
done
mkdir -m 755 "$scratch/home"
touch "$scratch/home/.Xauthority"

user_uid=$(id -u)
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    user_uid=65534
    setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
  else
    "$@"
  fi
}

# One case on the user's side: the pkexec stand-in ("none" for none), the
# environment, what is expected of the launcher's status, the recorder and
# the stand-in's arguments ("-" where nothing must be recorded).
user_case() {
  local pkexec=$1 environment=$2 status=$3 velmora=$4 pkexec_args=$5
  rm -f "$record" "$pkexec_record"
  local path=$scratch/tools
  [ "$pkexec" != none ] && path=$scratch/pkexec-$pkexec:$path
  local got=0
  # shellcheck disable=SC2086  # the environment is a list of words
  as_user env -i PATH="$path" HOME="$scratch/home" $environment "$launcher" "disk one.img" 2> "$scratch/stderr" ||
    got=$?
  [ "$got" -eq "$status" ] || fail "pkexec=$pkexec [$environment]: status $got, not $status"
  compare "$record" "$velmora" "pkexec=$pkexec [$environment]: velmora"
  compare "$pkexec_record" "$pkexec_args" "pkexec=$pkexec [$environment]: pkexec"
}

compare() {
  local file=$1 expected=$2 what=$3
  if [ "$expected" = - ]; then
    [ ! -e "$file" ] || fail "$what ran: $(cat "$file")"
  else
    [ -e "$file" ] || fail "$what did not run"
    [ "$(cat "$file")" = "$(printf '%b' "$expected")" ] || fail "$what: $(cat "$file")"
  fi
}

without_root() {
  printf 'uid=%s\\nDISPLAY=%s\\nXAUTHORITY=%s\\nWAYLAND_DISPLAY=unset\\nXDG_RUNTIME_DIR=unset\\nXDG_CONFIG_HOME=unset\\nLD_PRELOAD=unset\\narg=disk one.img' \
    "$user_uid" "$1" "$2"
}

as_user true  # settles user_uid
home=$scratch/home
user_case none "DISPLAY=:5" 0 "$(without_root :5 "$home/.Xauthority")" -
grep -q "pkexec is missing" "$scratch/stderr" || fail "no word that pkexec is missing"
user_case 126 "DISPLAY=:5 XAUTHORITY=/x/auth" 0 "$(without_root :5 /x/auth)" \
  "$launcher\n--pkexec-session\nXAUTHORITY=/x/auth\nDISPLAY=:5\n--\ndisk one.img"
grep -q "no administrator rights" "$scratch/stderr" || fail "no word that root was refused"
user_case 127 "DISPLAY=:5 XAUTHORITY=/x/auth" 0 "$(without_root :5 /x/auth)" \
  "$launcher\n--pkexec-session\nXAUTHORITY=/x/auth\nDISPLAY=:5\n--\ndisk one.img"
# Granted: the window ran as root and its status is the launcher's.
user_case 0 "DISPLAY=:5 WAYLAND_DISPLAY=wayland-1 XDG_RUNTIME_DIR=/run/user/7 XDG_CONFIG_HOME=/h/cfg" 0 - \
  "$launcher\n--pkexec-session\nXDG_CONFIG_HOME=/h/cfg\nXDG_RUNTIME_DIR=/run/user/7\nWAYLAND_DISPLAY=wayland-1\nXAUTHORITY=$home/.Xauthority\nDISPLAY=:5\n--\ndisk one.img"
user_case 1 "WAYLAND_DISPLAY=wayland-1" 1 - \
  "$launcher\n--pkexec-session\nWAYLAND_DISPLAY=wayland-1\n--\ndisk one.img"

if [ "$(id -u)" -ne 0 ]; then
  echo "launcher: user's side passed; the root side needs root"
  exit 0
fi

# Root's side under pkexec: only the known variables are taken over.
rm -f "$record"
env -i PATH="$scratch/tools" PKEXEC_UID=1000 "$launcher" --pkexec-session DISPLAY=:5 LD_PRELOAD=/tmp/x.so \
  WAYLAND_DISPLAY=wayland-1 XDG_CONFIG_HOME="/h/my cfg" NOEQUALS -- "disk one.img" ||
  fail "root side failed"
compare "$record" "uid=0\nDISPLAY=:5\nXAUTHORITY=unset\nWAYLAND_DISPLAY=wayland-1\nXDG_RUNTIME_DIR=unset\nXDG_CONFIG_HOME=/h/my cfg\nLD_PRELOAD=unset\narg=disk one.img" \
  "root side"
# The second stage belongs to pkexec alone.
rm -f "$record"
status=0
env -i PATH="$scratch/tools" "$launcher" --pkexec-session DISPLAY=:5 -- x.img 2> /dev/null || status=$?
[ "$status" -eq 2 ] || fail "second stage without pkexec: status $status"
compare "$record" - "second stage without pkexec"
# Root already: the window starts directly, pkexec is not asked.
rm -f "$record" "$pkexec_record"
env -i PATH="$scratch/pkexec-0:$scratch/tools" DISPLAY=:5 "$launcher" "disk one.img" || fail "root start failed"
compare "$record" "uid=0\nDISPLAY=:5\nXAUTHORITY=unset\nWAYLAND_DISPLAY=unset\nXDG_RUNTIME_DIR=unset\nXDG_CONFIG_HOME=unset\nLD_PRELOAD=unset\narg=disk one.img" \
  "root start"
compare "$pkexec_record" - "pkexec for root"
echo "launcher: all checks passed"
