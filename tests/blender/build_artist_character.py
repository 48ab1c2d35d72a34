# Blender (background) builds a character the way an artist would and writes it with Blender's glTF
# exporter at its defaults: a character 1.75 m tall of several meshes (a 30,000-vertex body, a head
# with a shape key, arms weighted across the elbows, legs with vertex colours), colour-only
# materials, and two actions, "Idle" and "Walk", each on its own NLA track; in metres with a hat
# and a sword parented to bones, or (`centimetres`) with the armature object scaled 0.01, the bones
# and meshes in centimetres, and a shield parented to the armature object itself.
#
# (Blender 3.4's exporter misplaces objects parented to a bone of a scaled armature, by metres: the
# file it writes says so to every glTF reader. The scaled armature carries its rigid part on the
# armature object instead.)
#
#   blender -b --factory-startup --python build_artist_character.py -- OUT.glb [centimetres]
import numpy

numpy.bool = bool  # Blender 3.4's glTF add-on still uses numpy.bool, gone from newer numpy

import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

args = sys.argv[sys.argv.index("--") + 1:]
out = args[0]
centimetres = "centimetres" in args[1:]
U = 1.0 if centimetres else 0.01  # the numbers below are centimetres
bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
scene.render.fps = 24

# The armature, in centimetres under an object scale of 0.01.
rig_data = bpy.data.armatures.new("Skeleton")
rig = bpy.data.objects.new("Skeleton", rig_data)
if centimetres:
    rig.scale = (0.01, 0.01, 0.01)
scene.collection.objects.link(rig)
bpy.context.view_layer.objects.active = rig
bpy.ops.object.mode_set(mode="EDIT")
BONES = [  # name, head, tail, parent
    ("hips", (0, 0, 95), (0, 0, 110), None),
    ("spine", (0, 0, 110), (0, 0, 135), "hips"),
    ("neck", (0, 0, 135), (0, 0, 150), "spine"),
    ("head", (0, 0, 150), (0, 0, 175), "neck"),
    ("thigh.L", (10, 0, 95), (10, 0, 50), "hips"),
    ("shin.L", (10, 0, 50), (10, 0, 5), "thigh.L"),
    ("thigh.R", (-10, 0, 95), (-10, 0, 50), "hips"),
    ("shin.R", (-10, 0, 50), (-10, 0, 5), "thigh.R"),
    ("upper_arm.L", (20, 0, 135), (45, 0, 135), "spine"),
    ("forearm.L", (45, 0, 135), (70, 0, 135), "upper_arm.L"),
    ("upper_arm.R", (-20, 0, 135), (-45, 0, 135), "spine"),
    ("forearm.R", (-45, 0, 135), (-70, 0, 135), "upper_arm.R"),
]
for name, head, tail, parent in BONES:
    b = rig_data.edit_bones.new(name)
    b.head, b.tail = Vector(head) * U, Vector(tail) * U
    if parent:
        b.parent = rig_data.edit_bones[parent]
bpy.ops.object.mode_set(mode="OBJECT")


def material(name, rgb):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    m.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (*rgb, 1.0)
    return m


def skinned(name, bm, weights, mat):
    """A mesh object from a bmesh, parented to the rig with an armature modifier; weights(co)
    gives [(bone, weight), ...] for each vertex."""
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    scene.collection.objects.link(obj)
    groups = {n: obj.vertex_groups.new(name=n) for n, *_ in BONES}
    for v in mesh.vertices:
        for bone, w in weights(v.co / U):
            groups[bone].add([v.index], w, "REPLACE")
    obj.parent = rig
    modifier = obj.modifiers.new("Skeleton", "ARMATURE")
    modifier.object = rig
    mesh.materials.append(mat)
    return obj


def tube(bm, axis, start, end, radius, rings, segments, centre):
    """A closed-ring tube (no caps) from start to end along axis 0 (x) or 2 (z)."""
    verts = []
    for r in range(rings):
        t = start + (end - start) * r / (rings - 1)
        ring = []
        for k in range(segments):
            a = 2 * math.pi * k / segments
            u, w = radius * math.cos(a), radius * math.sin(a)
            if axis == 2:
                co = (centre[0] + u, centre[1] + w, t)
            else:
                co = (t, centre[1] + w, centre[2] + u)
            ring.append(bm.verts.new(Vector(co) * U))
        verts.append(ring)
    for r in range(rings - 1):
        for k in range(segments):
            a, b = verts[r][k], verts[r][(k + 1) % segments]
            c, d = verts[r + 1][(k + 1) % segments], verts[r + 1][k]
            bm.faces.new((a, b, c, d) if axis == 2 else (a, d, c, b))
    return verts


def blend(value, edge, width, below, above):
    """Weights across a joint at `edge`: all `below` under it, all `above` over it, shared within."""
    s = min(max((value - (edge - width)) / (2 * width), 0.0), 1.0)
    if s <= 0:
        return [(below, 1.0)]
    if s >= 1:
        return [(above, 1.0)]
    return [(below, 1 - s), (above, s)]


# The body: 150 rings of 200 vertices from the hips to the neck (30,000 vertices).
bm = bmesh.new()
tube(bm, 2, 88, 148, 15, 150, 200, (0, 0, 0))


def body_weights(co):
    if co.z < 122:
        return blend(co.z, 110, 6, "hips", "spine")
    return blend(co.z, 135, 6, "spine", "neck")


body = skinned("Body", bm, body_weights, material("Cloth", (0.1, 0.25, 0.8)))

# The head: a sphere on the head bone with a shape key.
bm = bmesh.new()
bmesh.ops.create_uvsphere(bm, u_segments=24, v_segments=16, radius=12)
for v in bm.verts:
    v.co.z += 162
    v.co *= U
head = skinned("Head", bm, lambda co: [("head", 1.0)], material("SkinTone", (0.9, 0.62, 0.45)))
head.shape_key_add(name="Basis")
smile = head.shape_key_add(name="Smile")
for i, v in enumerate(head.data.vertices):
    if v.co.y < -8 * U:
        smile.data[i].co = v.co + Vector((0, -1.5, 1.0)) * U

# The arms: tubes along x, weighted across the shoulders' ends and the elbows.
bm = bmesh.new()
tube(bm, 0, 18, 72, 4.5, 28, 12, (0, 0, 135))
tube(bm, 0, -18, -72, 4.5, 28, 12, (0, 0, 135))


def arm_weights(co):
    side = "L" if co.x > 0 else "R"
    return blend(abs(co.x), 45, 5, "upper_arm." + side, "forearm." + side)


skinned("Arms", bm, arm_weights, bpy.data.materials["SkinTone"])

# The legs: tubes with vertex colours, denim above the knee and boots below.
bm = bmesh.new()
tube(bm, 2, 96, 2, 6.5, 30, 12, (10, 0, 0))
tube(bm, 2, 96, 2, 6.5, 30, 12, (-10, 0, 0))


def leg_weights(co):
    side = "L" if co.x > 0 else "R"
    return blend(-co.z, -50, 5, "thigh." + side, "shin." + side)


legs = skinned("Legs", bm, leg_weights, material("Trousers", (1.0, 1.0, 1.0)))
colours = legs.data.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
for v in legs.data.vertices:
    colours.data[v.index].color = (0.35, 0.2, 0.08, 1.0) if v.co.z < 30 * U else (0.1, 0.12, 0.45, 1.0)

# Rigid parts: a hat on the head bone and a sword in the right hand (metres), or a shield on the
# armature object (centimetres).
def rigid_child(name, bm, mat, at, bone=None):
    for v in bm.verts:
        v.co = v.co * U
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    scene.collection.objects.link(obj)
    mesh.materials.append(mat)
    obj.parent = rig
    world = Matrix.Translation(Vector(at) * 0.01) @ Matrix.Scale(0.01 / U, 4)  # metres in the world
    if bone:
        # A bone's child hangs from the bone's tail: placed in the world through that at rest.
        obj.parent_type = "BONE"
        obj.parent_bone = bone
        b = rig_data.bones[bone]
        parent = rig.matrix_world @ b.matrix_local @ Matrix.Translation((0, b.length, 0))
    else:
        parent = rig.matrix_world
    obj.matrix_parent_inverse = Matrix.Identity(4)
    obj.matrix_basis = parent.inverted() @ world
    return obj


rig.matrix_world = Matrix.Diagonal((*rig.scale, 1.0))
if centimetres:
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=20, radius1=16, radius2=16, depth=3)
    for v in bm.verts:  # the disc upright, facing the side
        v.co.x, v.co.z = v.co.z, v.co.x
    rigid_child("Shield", bm, material("Steel", (0.55, 0.55, 0.6)), (40, -20, 100))
else:
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=16, radius1=14, radius2=0, depth=20)
    rigid_child("Hat", bm, material("HatRed", (0.8, 0.04, 0.03)), (0, 0, 182), "head")
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        v.co.x *= 3
        v.co.y *= 3
        v.co.z = v.co.z * 70 - 30
    rigid_child("Sword", bm, material("Steel", (0.55, 0.55, 0.6)), (-72, -5, 135), "forearm.R")

# The actions: keys on the pose bones' Euler angles (and the hips' height), each pushed to its own
# NLA track so the exporter writes each as its own animation.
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
                pb.location = (0, lift * U, 0)
                pb.keyframe_insert("location", frame=frame)
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 1, act)
    rig.animation_data.action = None


def walk_pose(phase):
    swing = 30 * math.sin(phase)
    return {
        "thigh.L": ((swing, 0, 0), None),
        "thigh.R": ((-swing, 0, 0), None),
        "shin.L": ((-20 * max(0.0, math.sin(phase + 1.2)), 0, 0), None),
        "shin.R": ((-20 * max(0.0, -math.sin(phase + 1.2)), 0, 0), None),
        "upper_arm.L": ((0, 0, 25 * math.sin(phase)), None),
        "upper_arm.R": ((0, 0, 25 * math.sin(phase)), None),
        "forearm.R": ((0, 0, -30 + 10 * math.cos(phase)), None),
        "hips": ((0, 0, 0), 3 * abs(math.cos(phase))),
        "spine": ((0, 5 * math.sin(phase), 0), None),
    }


action("Idle", [(f, {"spine": ((3 * math.sin(f / 24 * 2 * math.pi), 0, 0), None),
                     "head": ((0, 0, 15 * math.sin(f / 24 * math.pi)), None),
                     "upper_arm.L": ((0, 0, -60), None),
                     "upper_arm.R": ((0, 0, 60), None)}) for f in (1, 13, 25, 37, 49)])
action("Walk", [(1 + f * 3, walk_pose(f * 3 / 24 * 2 * math.pi)) for f in range(9)])

bpy.ops.export_scene.gltf(filepath=out, export_format="GLB")
print(f"blender: wrote {out} ({os.path.getsize(out)} bytes)")
sys.stdout.flush()
os._exit(0)
