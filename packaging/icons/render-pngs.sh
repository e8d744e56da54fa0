#!/usr/bin/env bash
# Renders the icon's PNG sizes from org.velmora.Velmora.svg (needs rsvg-convert,
# from librsvg2-bin). The PNGs are checked in, so that building needs no such
# tool; run this again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "${size}x${size}.png" org.velmora.Velmora.svg
done
