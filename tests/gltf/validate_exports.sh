#!/usr/bin/env bash
# The Khronos glTF validator on mdlconvert's exports: the default character (as .glb and as .gltf
# with its .bin and PNG files), the heavy benchmark model and every fuzz seed model. Fails on any
# error or warning, or when a model does not convert.
#
#   tests/gltf/validate_exports.sh BIN_DIR RUN_DIR WORK_DIR
set -euo pipefail
bin=${1:?BIN_DIR} run=${2:?RUN_DIR} work=${3:?WORK_DIR}
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$here/node_modules/gltf-validator" ]; then
    echo "validate_exports: gltf-validator is not installed (scripts/install-deps.sh installs it)"
    exit 1
fi
rm -rf "$work"
mkdir -p "$work/models" "$work/out"
"$bin/mdlconvert" "$run/homer.mdl" "$work/out/homer.glb"
"$bin/mdlconvert" "$run/homer.mdl" "$work/out/homer.gltf"
"$bin/mdlconvert" "$run/homer.mdl" "$work/out/homer-body1-skin1.glb" --body 1 --skin 1
for model in $("$bin/write_gltf_models" "$work/models"); do
    "$bin/mdlconvert" "$work/models/$model" "$work/out/${model%.mdl}.glb"
done
node "$here/validate.js" "$work/out"
