#!/usr/bin/env bash
# Rewrites web/glut/stroke_roman_glyphs.inc from the desktop's freeglut, on a private virtual
# display. Only needed if the table is ever lost; the page's build reads the kept copy.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 "$root/web/tools/stroke_font_dump.cpp" -o "$tmp/dump" -lglut -lGL
xvfb-run -a "$tmp/dump" >"$tmp/glyphs.inc"
mv "$tmp/glyphs.inc" "$root/web/glut/stroke_roman_glyphs.inc"
