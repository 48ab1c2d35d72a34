# Blender (background) imports a glTF file and writes it again with its own exporter, as a user who
# opens our export, looks, and saves it: at the exporter's defaults, custom properties kept.
#
#   blender -b --factory-startup --python round_trip.py -- IN.glb OUT.glb
import numpy

numpy.bool = bool  # Blender 3.4's glTF add-on still uses numpy.bool, gone from newer numpy

import os
import sys

import bpy

args = sys.argv[sys.argv.index("--") + 1:]
source, out = args[0], args[1]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=source)
bpy.ops.export_scene.gltf(filepath=out, export_format="GLB", export_extras=True)
print(f"blender: wrote {out} ({os.path.getsize(out)} bytes, {len(bpy.data.actions)} actions)")
sys.stdout.flush()
os._exit(0)
