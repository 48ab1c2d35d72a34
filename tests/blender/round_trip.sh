#!/usr/bin/env bash
# Our export of the default character, opened and written again by Blender's glTF exporter (the
# fixture of the Blender round-trip tests).
#
#   tests/blender/round_trip.sh BIN_DIR RUN_DIR OUT.glb
set -euo pipefail
bin=${1:?BIN_DIR} run=${2:?RUN_DIR} out=${3:?OUT.glb}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$(dirname "$out")"
rm -f "$out"
"$bin/mdlconvert" "$run/homer.mdl" "${out%.glb}-ours.glb" >/dev/null
blender -b --factory-startup --python "$here/round_trip.py" -- "${out%.glb}-ours.glb" "$out" 2>&1 | grep '^blender:'
test -s "$out"
