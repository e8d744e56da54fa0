#!/usr/bin/env bash
# Builds the Debian package with cpack into a scratch folder and checks its
# name, its control fields (dependencies from the linked shared libraries),
# that everything lies under /usr, and that the programs unpacked from it
# (dpkg -x) run: velmora-cli --help and a listing of a fixture volume.
# Usage: deb_package_test.sh BUILD_DIR VERSION FIXTURE_IMAGE
set -euo pipefail
build=$1
version=$2
image=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$scratch/out/velmora_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$scratch/out")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = admin ] || fail "Section: $(field Section)"
[ "$(field Recommends)" = pkexec ] || fail "Recommends: $(field Recommends)"
[[ "$(field Maintainer)" =~ ^.+\ \<.+@.+\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
  [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done
[ "$(field Description | wc -l)" -gt 3 ] || fail "Description has no long text"

outside=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v -e '^\./usr/' -e '^\./$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr
grep -q '>/usr/bin/velmora-pkexec<' "$usr/share/polkit-1/actions/org.velmora.pkexec.velmora.policy" ||
  fail "polkit action does not name /usr/bin/velmora-pkexec"
[ -f "$usr/share/velmora/docs/help.rtf" ] || fail "no guides in /usr/share/velmora/docs"
# The metadata with the desktop entry it launches, as a software centre reads them.
appstreamcli validate-tree --no-net "$scratch/root" > "$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log"; fail "AppStream tree does not validate"; }
for program in velmora velmora-cli; do
  file "$usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
"$usr/bin/velmora-cli" --help | grep -q '^Usage:' || fail "velmora-cli --help from the package"
"$usr/bin/velmora-cli" list "$image" | grep -q $'\tHoliday Photos Summer.jpg\t' ||
  fail "velmora-cli list from the package"
echo "Debian package $(basename "$deb"): all checks passed"
