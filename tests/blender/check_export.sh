#!/usr/bin/env bash
# Blender imports mdlconvert's export of the default character; what it must find (the joint count,
# every sequence's name, frame count and rate) is read from mdlinfo's report of the original.
#
#   tests/blender/check_export.sh BIN_DIR RUN_DIR WORK_DIR
set -euo pipefail
bin=${1:?BIN_DIR} run=${2:?RUN_DIR} work=${3:?WORK_DIR}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
"$bin/mdlconvert" "$run/homer.mdl" "$work/homer.glb"
"$bin/mdlinfo" "$run/homer.mdl" | /usr/bin/python3 -c '
import json, re, sys
text = sys.stdin.read()
joints = int(re.search(r"^bones \((\d+)\):", text, re.M).group(1))
table = text.split("\nsequences (")[1].split("\n")[2:]
animations = []
for line in table:
    m = re.match(r"\s+\d+ (\S+)\s+([\d.]+)\s+(\d+)\s", line)
    if not m:
        break
    animations.append({"name": m.group(1), "fps": float(m.group(2)), "frames": int(m.group(3))})
json.dump({"joints": joints, "animations": animations}, sys.stdout)
' >"$work/expect.json"
blender -b --factory-startup --python "$here/import_export.py" -- "$work/homer.glb" "$work/expect.json" \
    2>&1 | grep '^blender:'
exit "${PIPESTATUS[0]}"
