# Blender (background) builds a small character of its own and writes it with Blender's glTF
# exporter: an armature of seven bones, a skinned mesh of boxes with one checkered texture (some
# vertices weighted to two bones), and two actions, "Idle" and "Walk".
#
#   blender -b --factory-startup --python build_character.py -- OUT.glb
#
# Sizes are in the games' model units: about 135 tall, feet at z = -40, facing Blender's -Y (the
# front view), which the glTF file calls +Z and the studio model +x.
import numpy

numpy.bool = bool  # Blender 3.4's glTF add-on still uses numpy.bool, gone from newer numpy

import math
import os
import sys

import bmesh
import bpy

out = sys.argv[sys.argv.index("--") + 1]
bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
scene.render.fps = 24

# The armature.
rig_data = bpy.data.armatures.new("Rig")
rig = bpy.data.objects.new("Rig", rig_data)
scene.collection.objects.link(rig)
bpy.context.view_layer.objects.active = rig
bpy.ops.object.mode_set(mode="EDIT")
BONES = [  # name, head, tail, parent
    ("hips", (0, 0, 0), (0, 0, 14), None),
    ("spine", (0, 0, 14), (0, 0, 50), "hips"),
    ("head", (0, 0, 50), (0, 0, 75), "spine"),
    ("leg.L", (8, 0, 0), (8, 0, -40), "hips"),
    ("leg.R", (-8, 0, 0), (-8, 0, -40), "hips"),
    ("arm.L", (17, 0, 46), (17, 0, 10), "spine"),
    ("arm.R", (-17, 0, 46), (-17, 0, 10), "spine"),
]
for name, head, tail, parent in BONES:
    b = rig_data.edit_bones.new(name)
    b.head, b.tail = head, tail
    if parent:
        b.parent = rig_data.edit_bones[parent]
bpy.ops.object.mode_set(mode="OBJECT")

# The mesh: one box per bone, corners on their bone; the torso's lowest corners shared with the hips.
BOXES = [  # bone, centre, half sizes
    ("hips", (0, 0, 5), (12, 7, 7)),
    ("spine", (0, 0, 32), (12, 8, 18)),
    ("head", (0, 0, 62), (9, 9, 11)),
    ("leg.L", (8, 0, -20), (4.5, 4.5, 20)),
    ("leg.R", (-8, 0, -20), (4.5, 4.5, 20)),
    ("arm.L", (17, 0, 28), (3.5, 3.5, 18)),
    ("arm.R", (-17, 0, 28), (3.5, 3.5, 18)),
]
mesh = bpy.data.meshes.new("Explorer")
body = bpy.data.objects.new("Explorer", mesh)
scene.collection.objects.link(body)
bm = bmesh.new()
uv = bm.loops.layers.uv.new("UVMap")
deform = bm.verts.layers.deform.new()
groups = {name: body.vertex_groups.new(name=name) for name, *_ in BONES}
for index, (bone, (cx, cy, cz), (hx, hy, hz)) in enumerate(BOXES):
    result = bmesh.ops.create_cube(bm, size=1.0)
    for v in result["verts"]:
        v.co.x, v.co.y, v.co.z = cx + v.co.x * 2 * hx, cy + v.co.y * 2 * hy, cz + v.co.z * 2 * hz
        v[deform][groups[bone].index] = 1.0
        if bone == "spine" and v.co.z < cz:
            v[deform][groups[bone].index] = 0.75
            v[deform][groups["hips"].index] = 0.25
    # Texture coordinates: each box in its own column of the picture, faces by their height.
    for face in {f for v in result["verts"] for f in v.link_faces}:
        for loop in face.loops:
            c = loop.vert.co
            u = (index + 0.5 + 0.45 * (c.x - cx + c.y - cy) / (hx + hy)) / len(BOXES)
            loop[uv].uv = (u, 0.5 + 0.45 * (c.z - cz) / hz)
bm.to_mesh(mesh)
bm.free()
body.parent = rig
modifier = body.modifiers.new("Rig", "ARMATURE")
modifier.object = rig

# One 64x64 picture: a magenta and teal check (colours the maze never shows), darker per column.
size = 64
picture = bpy.data.images.new("explorer_skin", size, size)
pixels = []
for y in range(size):
    for x in range(size):
        shade = 1.0 - 0.08 * (x * len(BOXES) // size)
        check = ((x // 8) + (y // 8)) % 2
        r, g, b = (0.9, 0.1, 0.8) if check else (0.1, 0.75, 0.7)
        pixels += [r * shade, g * shade, b * shade, 1.0]
picture.pixels = pixels
picture.pack()
material = bpy.data.materials.new("explorer_skin")
material.use_nodes = True
nodes = material.node_tree.nodes
texture = nodes.new("ShaderNodeTexImage")
texture.image = picture
material.node_tree.links.new(texture.outputs["Color"], nodes["Principled BSDF"].inputs["Base Color"])
mesh.materials.append(material)

# The actions: keys on the pose bones' Euler angles (and the hips' height), pushed to NLA tracks so
# the exporter writes each as its own animation.
rig.animation_data_create()


def action(name, keys):
    act = bpy.data.actions.new(name)
    rig.animation_data.action = act
    for frame, pose in keys:
        for bone_name, (angles, lift) in pose.items():
            pb = rig.pose.bones[bone_name]
            pb.rotation_mode = "XYZ"
            pb.rotation_euler = [math.radians(a) for a in angles]
            pb.keyframe_insert("rotation_euler", frame=frame)
            if lift is not None:
                pb.location = (0, lift, 0)  # a bone's y runs along it: the hips' y is up
                pb.keyframe_insert("location", frame=frame)
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 1, act)
    rig.animation_data.action = None


def walk_pose(phase):
    swing = 35 * math.sin(phase)
    return {
        "leg.L": ((swing, 0, 0), None),
        "leg.R": ((-swing, 0, 0), None),
        "arm.L": ((-0.8 * swing, 0, 0), None),
        "arm.R": ((0.8 * swing, 0, 0), None),
        "hips": ((0, 0, 0), 1.5 * abs(math.cos(phase))),
        "spine": ((0, 4 * math.sin(phase), 0), None),
    }


action("Idle", [(f, {"spine": ((2 * math.sin(f / 24 * 2 * math.pi), 0, 0), None),
                     "head": ((0, 0, 10 * math.sin(f / 24 * math.pi)), None)}) for f in (1, 13, 25, 37, 49)])
action("Walk", [(1 + f * 3, walk_pose(f * 3 / 24 * 2 * math.pi)) for f in range(9)])

bpy.ops.export_scene.gltf(filepath=out, export_format="GLB", export_animations=True,
                          export_skins=True, export_nla_strips=True, export_yup=True)
print(f"blender: wrote {out} ({os.path.getsize(out)} bytes)")
sys.stdout.flush()
os._exit(0)
