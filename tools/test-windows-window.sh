#!/usr/bin/env bash
# Starts the Windows build's window under Wine on a virtual X server (Xvfb)
# with a fixture volume: its test build, velmora_window_test.exe, which is
# velmora.exe with a self-test, copied alone into a folder of its own (it
# carries its guides). The window scans the volume by itself
# (VELMORA_WINDOW_REPORT) and reports what it shows; the report is checked
# against the Linux build's velmora-cli, and a screenshot of the window is
# taken while it shows the rows.
#
#   tools/test-windows-window.sh [--screenshot FILE] [LINUX_BUILD [WINDOWS_BUILD]]   (build, build-windows)
#   tools/test-windows-window.sh --preview-screenshot FILE [LINUX_BUILD [WINDOWS_BUILD]]
#
# The screenshot goes to WINDOWS_BUILD/velmora-windows-after-scan.png, or to
# FILE (docs/screenshots/velmora-windows-after-scan.png for the README).
# With --preview-screenshot, the window scans the carving-ntfs volume instead,
# chooses the row of a deleted picture whose record was kept, and only the
# screenshot of its preview is taken, to FILE
# (docs/screenshots/velmora-windows-preview.png for the README).
set -euo pipefail
cd "$(dirname "$0")/.."
screenshot=""
preview=""
case "${1:-}" in
  --screenshot) screenshot=$2; shift 2 ;;
  --preview-screenshot) preview=$2; shift 2 ;;
esac
linux_build=${1:-build}
windows_build=${2:-build-windows}
linux_cli=$linux_build/cli/velmora-cli
exe=$windows_build/app/velmora.exe
test_exe=$windows_build/tests/app/velmora_window_test.exe
volume=$linux_build/fixtures/ntfs-1k/volume.img
screenshot=${screenshot:-$windows_build/velmora-windows-after-scan.png}
if [ -n "$preview" ]; then
  volume=$linux_build/fixtures/carving-ntfs/volume.img
  export VELMORA_WINDOW_PREVIEW="kept 1.jpg"
fi
[ -f "$exe" ] && [ -f "$test_exe" ] || { echo "$test_exe is missing: run tools/build-windows.sh --test" >&2; exit 2; }
[ -x "$linux_cli" ] && [ -f "$volume" ] || { echo "the Linux build's velmora-cli and fixtures are missing" >&2; exit 2; }

export WINEPREFIX=$PWD/$windows_build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TZ=UTC0
[ -d "$WINEPREFIX/drive_c/windows" ] || (unset DISPLAY; wineboot --init > /dev/null 2>&1)
# Wine's server and desktop start anew on the virtual display: one left from
# the tests without a display would show no window.
wineserver -w
# Wine's own Tahoma, the window's font, and Marlett, which draws the title
# bar's buttons (from fonts-wine), where Wine looks for the system's fonts.
cp /usr/share/wine/fonts/{tahoma,tahomabd,marlett}.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report=$work/report.txt
mkdir "$work/alone"
cp "$test_exe" "$work/alone/"
cat > "$work/run.sh" <<'RUN'
#!/usr/bin/env bash
# Inside Xvfb: no window manager runs, so Wine draws the window's frame and
# caption itself (Decorated=N).
set -u
exe=$1 volume=$2 report=$3 shot=$4
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f > /dev/null 2>&1
VELMORA_WINDOW_REPORT=$(winepath -w "$report") wine "$exe" "$volume" > "$report.out" 2>&1 &
pid=$!
# Bounds for a slow machine, not timings: the scan itself takes a moment.
for _ in $(seq 1 300); do
  [ -f "$report" ] && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.5
done
if [ -f "$report" ]; then
  sleep 1  # the last rows and ticks drawn
  import -window "Velmora 1.0.2" "$shot" || import -window root "$shot"
fi
touch "$report.close"
status=0
wait "$pid" || status=$?
echo "$status" > "$report.status"
RUN
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh" "$work/alone/$(basename "$test_exe")" "$volume" "$report" \
  "$work/shot.png"
if [ -n "$preview" ]; then
  [ -f "$work/shot.png" ] || { echo "WINDOW: no screenshot of the preview was taken" >&2; exit 1; }
  mkdir -p "$(dirname "$preview")"
  cp "$work/shot.png" "$preview"
  echo "velmora.exe under Wine: the preview of \"$VELMORA_WINDOW_PREVIEW\"; screenshot: $preview"
  exit 0
fi

failures=0
check() {
  if ! grep -qxF -- "$2" "$report"; then
    echo "WINDOW: $1: no line \"$2\" in the report"
    failures=$((failures + 1))
  fi
}
if [ ! -f "$report" ]; then
  echo "velmora.exe wrote no report of its window:" >&2
  cat "$report.out" >&2 || true
  exit 1
fi
[ "$(cat "$report.status")" = 0 ] || { echo "WINDOW: velmora.exe ended with status $(cat "$report.status")"; failures=$((failures + 1)); }
check caption "caption	Velmora 1.0.2"
for step in 1 2 3 4 5 6; do
  label=$(grep -m1 -P "^control\tLabel[0-9]+\t${step};\tshown$" "$report" || true)
  [ -n "$label" ] || { echo "WINDOW: step label \"${step};\" is missing"; failures=$((failures + 1)); }
done
check "toolbar" "tool	ToolButton3	Restore Guide"
check "toolbar" "tool	ToolButton4	About"
check "toolbar" "tool	ToolButton1	Close Program and Exit"
# Every caption of the toolbar in the one font of 11 pixels.
for tool in ToolButton3 ToolButton4 ToolButton1; do check "toolbar font" "toolfont	$tool	11"; done
check "step 1" "control	SpeedButton1	List drivers 	shown"
check "step 1" "control	ComboBoxDevices	volume.img (disk image)	shown"
check "step 2" "filesystem	NTFS Drive 0 (8.0 MiB)"
check "step 2" "filesystem	Search for lost volumes…"
check "step 3" "control	SpeedButton3	Making system list	shown"
check "step 3" "control	CheckBoxDeepListing	Also search the free space for older file records (slow)	shown"
check "step 4" "control	DelDirPath	Choose	shown"
check "step 6" "control	SpeedButton4	Restoring selected files in the selected directory	shown"
check "step 6" "control	CheckBoxKeepFolders	Keep folder structure	shown"
check "status line" "control	PanelAllFile	List of the files done.	shown"
check "progress bar" "control	JvSpecialProgress1		hidden"
check "check all" "control	CheckBox1	Check All	shown"
check "status bar" "panel0	The number of added elements: "
check "guide viewer" "guide	 Velmora HELP	Restore Guide"
# Moved to a screen with twice the dots per inch and back: the rows' tick
# boxes are drawn anew at each, twice as large there, and the guide's text
# keeps its size.
tickbox=$(sed -n 's/^dpi\t96\ttickbox \([0-9]*\)\tguide zoom 100%$/\1/p' "$report" | sort -u)
if [ -z "$tickbox" ] || [ "$(wc -w <<< "$tickbox")" -ne 1 ]; then
  echo "WINDOW: screen change: the tick boxes at 96 dots per inch are \"$tickbox\""
  failures=$((failures + 1))
else
  check "screen change" "dpi	192	tickbox $((2 * tickbox))	guide zoom 200%"
fi

# The rows: the files that the Linux command line lists, with the same texts
# (sizes without the digit grouping the window adds): name, attributes,
# clusters, walk index, dates, size, folder and recoverability (the window's
# text made from the state and percent columns). The window clicked the Size
# column's header: they stand in rising order of size, equal sizes in the
# order found.
# Columns are taken by their names in the header line.
"$linux_cli" list "$volume" 2> /dev/null |
  awk -F'\t' 'NR == 1 { for (i = 1; i <= NF; i++) at[$i] = i; next }
               { state = $at["state"]; note = state == "overwritten" ? " (overwritten)" : ""
                 recoverable = state == "unknown" ? "unknown" : $at["recoverable"] "% recoverable" note
                 printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", $at["name"], $at["attributes"], $at["clusters"],
                        $at["index"], $at["created"], $at["modified"], $at["size"], $at["path"], recoverable }' |
  sort -s -t"$(printf '\t')" -k7,7n > "$work/linux.rows"
grep '^row	' "$report" |
  awk -F'\t' '{ gsub(/[^0-9]/, "", $10); printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", $3, $4, $6, $7, $8, $9, $10, $12, $11 }' \
  > "$work/window.rows"
if ! diff "$work/linux.rows" "$work/window.rows" > "$work/rows.diff"; then
  echo "WINDOW: the rows differ from velmora-cli list (< Linux, > window):"
  head -20 "$work/rows.diff"
  failures=$((failures + 1))
fi
rows=$(wc -l < "$work/linux.rows")
check "row count" "rows	$rows	$rows"
check "status bar" "panel1	$rows"
# Ticked: the first row by the click on its tick box (note.txt, first found),
# then report.txt twice and random.bin.
ticked=$(grep '^row	ticked	' "$report" | cut -f3 | sort | tr '\n' ' ')
[ "$ticked" = "note.txt random.bin report.txt report.txt " ] ||
  { echo "WINDOW: the ticked rows are \"$ticked\""; failures=$((failures + 1)); }

mkdir -p "$(dirname "$screenshot")"
if [ -f "$work/shot.png" ]; then
  cp "$work/shot.png" "$screenshot"
else
  echo "WINDOW: no screenshot was taken"
  failures=$((failures + 1))
fi
version=$(unset DISPLAY; wine "$exe" --version | tr -d '\r')
[ "$version" = "Velmora 1.0.2" ] || { echo "WINDOW: velmora.exe --version says \"$version\""; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
  echo "velmora.exe under Wine: $failures checks failed; the report:" >&2
  cat "$report" >&2
  exit 1
fi
echo "velmora.exe under Wine shows the window \"Velmora 1.0.2\", its six steps and the $rows rows; screenshot: $screenshot"
