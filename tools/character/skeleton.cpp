// Bone table and forward kinematics of the default character.
#include "tools/character/skeleton.h"

namespace character {

namespace {

// Proportions: soles at z -40, hips at 24, shoulders at 58, skull base at 67; with the helmet the
// figure is about 140 units (0.7 world units) tall.
const std::array<BoneDef, BoneCount> bones{{
    {"pelvis", -1, {0, 0, 28}},
    {"spine", Pelvis, {0, 0, 6}},
    {"chest", Spine, {0, 0, 13}},
    {"neck", Chest, {0, 0, 14}},
    {"head", Neck, {1, 0, 6}},
    {"jaw", Head, {-2, 0, 9}},
    {"l_clavicle", Chest, {0, 3, 10}},
    {"l_upperarm", LClavicle, {0, 13, 1}},
    {"l_forearm", LUpperArm, {0, 0, -upperArmLength}},
    {"l_hand", LForearm, {0, 0, -forearmLength}},
    {"l_fingers", LHand, {0, 0, -6}},
    {"r_clavicle", Chest, {0, -3, 10}},
    {"r_upperarm", RClavicle, {0, -13, 1}},
    {"r_forearm", RUpperArm, {0, 0, -upperArmLength}},
    {"r_hand", RForearm, {0, 0, -forearmLength}},
    {"r_fingers", RHand, {0, 0, -6}},
    {"l_thigh", Pelvis, {0, 7, -4}},
    {"l_shin", LThigh, {0, 0, -thighLength}},
    {"l_foot", LShin, {0, 0, -shinLength}},
    {"l_toe", LFoot, {9, 0, -3}},
    {"r_thigh", Pelvis, {0, -7, -4}},
    {"r_shin", RThigh, {0, 0, -thighLength}},
    {"r_foot", RShin, {0, 0, -shinLength}},
    {"r_toe", RFoot, {9, 0, -3}},
    {"backpack", Chest, {-11, 0, 5}},
    {"antenna", Backpack, {-4, -7, 10}},
    {"vane", Antenna, {0, 0, 27}},
    {"scarf", Neck, {5.5f, 2.5f, 0}},
}};

} // namespace

const std::array<BoneDef, BoneCount>& skeleton() {
    return bones;
}

// Plain addition is enough because no bone is rotated at rest. For the left hand the offsets add
// up to (0, 16, 20).
Vec3 restOrigin(int bone) {
    Vec3 p{};
    // Climbs from the bone to the root, whose parent of -1 ends the loop.
    for (int b = bone; b >= 0; b = bones[std::size_t(b)].parent) {
        p.x += bones[std::size_t(b)].offset.x;
        p.y += bones[std::size_t(b)].offset.y;
        p.z += bones[std::size_t(b)].offset.z;
    }
    return p;
}

// The braces follow the member order of ArmBones, from the clavicle out to the fingers.
ArmBones armBones(Side side) {
    if (side == Side::Left) return {LClavicle, LUpperArm, LForearm, LHand, LFingers};
    return {RClavicle, RUpperArm, RForearm, RHand, RFingers};
}

LegBones legBones(Side side) {
    if (side == Side::Left) return {LThigh, LShin, LFoot, LToe};
    return {RThigh, RShin, RFoot, RToe};
}

// The turn becomes the rotation part, and the rest offset plus the joint's move becomes the
// translation. A default Joint therefore gives the bone's rest transform.
Mat3x4 localTransform(const Pose& pose, int bone) {
    const Joint& j = pose[bone];
    const Vec3& rest = bones[std::size_t(bone)].offset;
    Quat q;
    anglesToQuat(j.turn, q);
    Mat3x4 m;
    quatToMatrix(q, m);
    // The move is added in the parent's axes, so the bone's own turn does not rotate it.
    m.m[0][3] = rest.x + j.move.x;
    m.m[1][3] = rest.y + j.move.y;
    m.m[2][3] = rest.z + j.move.z;
    return m;
}

Transforms forwardKinematics(const Pose& pose) {
    Transforms out{};
    // One pass is enough because the table lists every parent before its children. A bone placed
    // ahead of its parent would be combined with a transform not yet computed.
    for (int b = 0; b < BoneCount; ++b) {
        const Mat3x4 local = localTransform(pose, b);
        const int parent = bones[std::size_t(b)].parent;
        // The root has no parent, so its local transform is already in model space.
        if (parent < 0)
            out[std::size_t(b)] = local;
        else
            concatTransforms(out[std::size_t(parent)], local, out[std::size_t(b)]);
    }
    return out;
}

} // namespace character
