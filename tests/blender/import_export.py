# Blender (background) imports mdlconvert's export of a model and checks what it made: one
# armature with as many bones as the skin has joints, one action per sequence named after it,
# each running over the sequence's stored frames.
#
#   blender -b --factory-startup --python import_export.py -- MODEL.glb EXPECT.json
#
# EXPECT.json: {"joints": N, "animations": [{"name": ..., "frames": F, "fps": R}, ...]}.
# Ends Blender with status 0 when everything matches, 1 otherwise (one line per mismatch).
import numpy

numpy.bool = bool  # Blender 3.4's glTF add-on still uses numpy.bool, gone from newer numpy

import json
import sys

import bpy

args = sys.argv[sys.argv.index("--") + 1:]
glb, expect_path = args[0], args[1]
with open(expect_path) as f:
    expect = json.load(f)

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=glb)

problems = []
armatures = [o for o in bpy.data.objects if o.type == "ARMATURE"]
if len(armatures) != 1:
    problems.append(f"{len(armatures)} armatures, expected 1")
else:
    bones = len(armatures[0].data.bones)
    print(f"blender: armature with {bones} bones")
    if bones != expect["joints"]:
        problems.append(f"{bones} bones, expected {expect['joints']}")

meshes = [o for o in bpy.data.objects if o.type == "MESH"]
skinned = [m for m in meshes if any(mod.type == "ARMATURE" for mod in m.modifiers)]
print(f"blender: {len(meshes)} meshes, {len(skinned)} skinned")
if not meshes or len(skinned) != len(meshes):
    problems.append("the meshes are not all skinned to the armature")

# The importer names each action after the animation (and may add the object's name after it).
actions = {a.name: a for a in bpy.data.actions}
for anim in expect["animations"]:
    name = anim["name"]
    action = actions.get(name) or next(
        (a for n, a in actions.items() if n.startswith(name + "_") or n.startswith(name + ".")), None)
    if action is None:
        problems.append(f"no action for animation {name}")
        continue
    start, end = action.frame_range
    # Blender places keys at time * scene fps (24 by default), starting at frame 1 or 0.
    scene_fps = bpy.context.scene.render.fps / bpy.context.scene.render.fps_base
    expected_length = (anim["frames"] - 1) / anim["fps"] * scene_fps
    if abs((end - start) - expected_length) > 0.51:
        problems.append(f"action {action.name}: frames {start:g}..{end:g}, expected a length of "
                        f"{expected_length:g}")
print(f"blender: {len(actions)} actions, {len(expect['animations'])} expected")
if len(actions) < len(expect["animations"]):
    problems.append(f"{len(actions)} actions, expected {len(expect['animations'])}")

for p in problems:
    print("blender: " + p)
print("blender: " + ("ok" if not problems else f"{len(problems)} problems"))
sys.stdout.flush()
# Blender's own exit status does not follow the script; end the process directly.
import os

os._exit(0 if not problems else 1)
