#!/usr/bin/env bash
# Renders the hicolor PNG icons from estacion-clinica.svg. The PNGs are kept in the repository
# so that building needs no SVG renderer; run this again after changing the drawing.
#
#   packaging/icons/render.sh          (needs rsvg-convert, package librsvg2-bin)
set -euo pipefail
cd "$(dirname "$0")"

for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}"
    rsvg-convert --width "$size" --height "$size" estacion-clinica.svg \
        --output "hicolor/${size}x${size}/estacion-clinica.png"
done
