#!/usr/bin/env bash
# Installs into a scratch prefix and checks what a desktop and a shell get:
# every file in its place, the desktop entry and the AppStream metadata valid,
# the polkit action naming the installed launcher, the manual pages rendering
# without a warning, and the installed programs running on a fixture volume.
# Usage: installed_files_test.sh BUILD_DIR FIXTURE_IMAGE
set -euo pipefail
build=$1
image=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > "$prefix/install.log"

app=org.velmora.Velmora
expected=(
  bin/velmora bin/velmora-cli bin/velmora-pkexec
  share/velmora/docs/help.rtf share/velmora/docs/search.rtf share/velmora/docs/about.rtf
  "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$app.svg"
  share/polkit-1/actions/org.velmora.pkexec.velmora.policy
  share/man/man1/velmora.1.gz share/man/man1/velmora-cli.1.gz
  share/bash-completion/completions/velmora-cli
)
for size in 16 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$app.png"); done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in velmora velmora-cli velmora-pkexec; do
  [ -x "$prefix/bin/$program" ] || fail "not executable: bin/$program"
done
for size in 16 24 32 48 64 128 256; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png" | grep -q "PNG image data, $size x $size," ||
    fail "icon of ${size}x${size} is not a PNG of that size"
done

# The validators print hints and warnings without failing: any word from them fails here.
report=$(desktop-file-validate "$prefix/share/applications/$app.desktop" 2>&1) || fail "desktop entry: $report"
[ -z "$report" ] || fail "desktop entry: $report"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$app.metainfo.xml" ||
  fail "AppStream metadata does not validate"

for page in velmora velmora-cli; do
  manual="$prefix/share/man/man1/$page.1.gz"
  warnings=$(zcat "$manual" | groff -ww -z -man 2>&1) || fail "$page.1: groff failed"
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 > /dev/null) || fail "$page.1: man failed"
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done

python3 - "$prefix" <<'PYTHON' || fail "polkit action"
import sys, xml.etree.ElementTree as tree
prefix = sys.argv[1]
root = tree.parse(prefix + "/share/polkit-1/actions/org.velmora.pkexec.velmora.policy").getroot()
action = root.find("action[@id='org.velmora.pkexec.velmora']")
notes = {a.get("key"): a.text for a in action.findall("annotate")}
assert notes["org.freedesktop.policykit.exec.path"] == prefix + "/bin/velmora-pkexec", notes
assert notes["org.freedesktop.policykit.exec.allow_gui"] == "true", notes
defaults = action.find("defaults")
assert [defaults.find(k).text for k in ("allow_any", "allow_inactive", "allow_active")] == ["auth_admin"] * 3
PYTHON

grep -q '^Exec=velmora-pkexec %F$' "$prefix/share/applications/$app.desktop" || fail "menu entry does not start velmora-pkexec"
"$prefix/bin/velmora-cli" --help | grep -q '^Usage:' || fail "velmora-cli --help"
"$prefix/bin/velmora" --version | grep -qx 'Velmora 1.0.2' || fail "velmora --version"
listing=$("$prefix/bin/velmora-cli" list "$image") || fail "velmora-cli list on the fixture volume"
head -1 <<< "$listing" | grep -q '^index' || fail "velmora-cli list: no header"
grep -q $'\tHoliday Photos Summer.jpg\t' <<< "$listing" || fail "velmora-cli list: a deleted file is missing"
echo "installed files: all checks passed"
