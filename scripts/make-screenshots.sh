#!/bin/sh
# Remakes the screenshots the metainfo shows (data/screenshots) with the
# screenshot tools of tests/app, in English, in the small window, reduced to
# 256 colours to keep the repository small. Needs a build (scripts/build.sh),
# xvfb-run and ImageMagick's convert.
set -eu
cd "$(dirname "$0")/.."
cmake --build build -j2 --target table_shots options_shots
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
xvfb-run -a -s "-screen 0 1600x1200x24" build/tests/app/options_shots "$shots/options" 0 >/dev/null 2>&1
xvfb-run -a -s "-screen 0 1600x1200x24" build/tests/app/table_shots 1 "$shots/table" 0 >/dev/null 2>&1
out=data/screenshots
# table_shots pictures the whole screen: -trim cuts the black around the window.
convert "$shots/table/1_d_trick7.png" -trim +repage -strip -dither None -colors 256 "PNG8:$out/table.png"
convert "$shots/options/menu_0.png" -strip -dither None -colors 256 "PNG8:$out/menu.png"
convert "$shots/options/options_0_tab1.png" -strip "$out/options.png"
identify "$out"/*.png
