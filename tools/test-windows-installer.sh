#!/usr/bin/env bash
# Checks what a Windows user gets from the Windows build (tools/build-windows.sh):
# - the installer, under Wine: installed silently (/S) into Program Files with
#   its Start-menu entry (which asks for administrator rights) and its entry
#   in "Apps & features", the installed velmora-cli.exe runs, and the
#   uninstaller (/S) takes it all away again;
# - the portable zip holds the two programs;
# - the programs are stripped, velmora.exe carries its guide documents (so a
#   copy of it on its own shows them) and no self-test of the window, and
#   neither program's texts nor guides mention sudo or pkexec.
#
#   tools/test-windows-installer.sh [LINUX_BUILD [WINDOWS_BUILD]]   (build, build-windows)
#
# The Linux build gives a fixture volume for the installed velmora-cli.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
windows_build=${2:-build-windows}
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
installer=$windows_build/velmora-$version-setup.exe
portable=$windows_build/velmora-$version-portable.zip
window=$windows_build/app/velmora.exe
cli=$windows_build/cli/velmora-cli.exe
for file in "$installer" "$portable" "$window" "$cli"; do
  [ -f "$file" ] || { echo "$file is missing: run tools/build-windows.sh" >&2; exit 2; }
done

# winemenubuilder would put the Start-menu entry into this machine's own menu.
export WINEPREFIX=$PWD/$windows_build/wine-prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
[ -d "$WINEPREFIX/drive_c/windows" ] || wineboot --init > /dev/null 2>&1
wineserver -w

failures=0
fail() {
  echo "INSTALLER: $*"
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The programs themselves.
for program in "$window" "$cli"; do
  x86_64-w64-mingw32-nm "$program" 2>&1 | grep -q 'no symbols' || fail "$program is not stripped"
done
python3 - "$window" "$cli" docs/windows/*.rtf <<'PYTHON' || failures=$((failures + 1))
import re, sys
window, cli, guides = sys.argv[1], sys.argv[2], sys.argv[3:]
program = {path: open(path, "rb").read() for path in (window, cli)}
failed = False
def fail(text):
    global failed
    print("INSTALLER: " + text)
    failed = True
for guide in guides:
    if open(guide, "rb").read() not in program[window]:
        fail(f"velmora.exe does not carry {guide}")
# A word on its own, in 8-bit text or in UTF-16.
for path, data in program.items():
    for word in ("sudo", "pkexec"):
        for encoding, letter in (("ascii", rb"[A-Za-z]"), ("utf-16-le", rb"[A-Za-z]\x00")):
            text = re.escape(word.encode(encoding))
            if re.search(rb"(?<!" + letter + rb")" + text + rb"(?!" + letter + rb")", data, re.IGNORECASE):
                fail(f"{path} mentions {word} ({encoding})")
if b"VELMORA_WINDOW_REPORT" in program[window] or "VELMORA_WINDOW_REPORT".encode("utf-16-le") in program[window]:
    fail("velmora.exe holds the window's self-test")
sys.exit(1 if failed else 0)
PYTHON

# The portable zip: a folder with the two programs, as built.
(cd "$work" && cmake -E tar xf "$OLDPWD/$portable")
[ "$(cd "$work" && find Velmora -type f | sort | tr '\n' ' ')" = "Velmora/velmora-cli.exe Velmora/velmora.exe " ] ||
  fail "the portable zip holds $(cd "$work" && find . -type f | tr '\n' ' ')"
cmp -s "$work/Velmora/velmora.exe" "$window" && cmp -s "$work/Velmora/velmora-cli.exe" "$cli" ||
  fail "the portable zip's programs are not the build's"

# Installed silently.
program_files=$WINEPREFIX/drive_c/Program\ Files/Velmora
shortcut=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Velmora.lnk
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
wine "$installer" /S || fail "the installer ended with status $?"
wineserver -w
for file in velmora.exe velmora-cli.exe uninstall.exe; do
  [ -f "$program_files/$file" ] || fail "no $file in Program Files\\Velmora"
done
cmp -s "$program_files/velmora.exe" "$window" || fail "the installed velmora.exe is not the build's"
if [ -f "$shortcut" ]; then
  # "Run as administrator": SLDF_RUNAS_USER, bit 5 of the link's byte 21.
  flags=$(od -An -tu1 -j21 -N1 "$shortcut" | tr -d ' ')
  [ $((flags & 32)) -ne 0 ] || fail "the Start-menu entry does not ask for administrator rights"
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.exit(0 if b"velmora.exe" in d or "velmora.exe".encode("utf-16-le") in d else 1)' \
    "$shortcut" || fail "the Start-menu entry does not start velmora.exe"
else
  fail "no Start-menu entry Velmora"
fi
wine reg query "$uninstall_key" > "$work/key.txt" 2> /dev/null || fail "no entry in Apps & features"
for value in DisplayName DisplayVersion Publisher DisplayIcon UninstallString QuietUninstallString; do
  grep -q "$value" "$work/key.txt" || fail "the Apps & features entry has no $value"
done
grep -q "DisplayVersion.*$version" "$work/key.txt" || fail "the Apps & features entry does not say version $version"
help=$(wine "C:\\Program Files\\Velmora\\velmora-cli.exe" --help | tr -d '\r')
grep -q 'administrator' <<< "$help" || fail "the installed velmora-cli.exe --help does not say how to get the rights"
volume=$linux_build/fixtures/ntfs-1k/volume.img
if [ -f "$volume" ]; then
  wine "C:\\Program Files\\Velmora\\velmora-cli.exe" list "$volume" > "$work/list.txt" 2> /dev/null ||
    fail "the installed velmora-cli.exe cannot list a volume"
fi

# Uninstalled silently: the uninstaller runs on from a copy of itself.
wine "C:\\Program Files\\Velmora\\uninstall.exe" /S || fail "the uninstaller ended with status $?"
wineserver -w
[ ! -e "$program_files" ] || fail "Program Files\\Velmora is still there: $(ls "$program_files" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
! wine reg query "$uninstall_key" > /dev/null 2>&1 || fail "the Apps & features entry is still there"

if [ "$failures" -ne 0 ]; then
  echo "The Windows installer and programs: $failures checks failed." >&2
  exit 1
fi
echo "The installer installs into Program Files with its Start-menu entry and uninstalls, silently;" \
  "the portable zip and the programs are as they should be."
