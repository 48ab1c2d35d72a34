#!/usr/bin/env bash
# Blender builds the artist's character and writes it with its own glTF exporter (the fixture of
# the Blender artist character tests).
#
#   tests/blender/build_artist_character.sh OUT.glb [centimetres]
set -euo pipefail
out=${1:?OUT.glb}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$(dirname "$out")"
rm -f "$out"
blender -b --factory-startup --python "$here/build_artist_character.py" -- "$out" "${@:2}" 2>&1 | grep '^blender:'
test -s "$out"
