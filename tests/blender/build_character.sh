#!/usr/bin/env bash
# Blender builds its character and writes it with its own glTF exporter (the fixture of the
# Blender character tests).
#
#   tests/blender/build_character.sh OUT.glb
set -euo pipefail
out=${1:?OUT.glb}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$(dirname "$out")"
rm -f "$out"
blender -b --factory-startup --python "$here/build_character.py" -- "$out" 2>&1 | grep '^blender:'
test -s "$out"
