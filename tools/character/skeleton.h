// The default character's skeleton: bone table, rest pose and forward kinematics.
//
// Model space: +x forward, +y the figure's left, +z up; the soles rest at z = -40. Every bone's
// rest rotation is the identity, so a bone's rest frame is its parent's shifted by the bone's
// offset, and an animation turn is the bone's rotation relative to its parent. Forward kinematics
// uses the renderer's own math (studio/math.h), so poses built here are the poses the game draws.
#pragma once

#include "studio/math.h"

#include <array>

namespace character {

enum Bone : int {
    Pelvis,
    Spine,
    Chest,
    Neck,
    Head,
    Jaw,
    LClavicle,
    LUpperArm,
    LForearm,
    LHand,
    LFingers,
    RClavicle,
    RUpperArm,
    RForearm,
    RHand,
    RFingers,
    LThigh,
    LShin,
    LFoot,
    LToe,
    RThigh,
    RShin,
    RFoot,
    RToe,
    Backpack,
    Antenna,
    Vane,
    Scarf,
    BoneCount
};

struct BoneDef {
    const char* name;
    int parent;
    Vec3 offset; // rest position relative to the parent (model space for the root)
};

const std::array<BoneDef, BoneCount>& skeleton();

// Model-space rest position of a bone's origin.
Vec3 restOrigin(int bone);

enum class Side { Left, Right };

// Bones of one side's limbs.
struct ArmBones {
    Bone clavicle, upperArm, forearm, hand, fingers;
};
struct LegBones {
    Bone thigh, shin, foot, toe;
};
ArmBones armBones(Side side);
LegBones legBones(Side side);

// Limb lengths (model units), from the rest offsets.
inline constexpr float upperArmLength = 20.0f;
inline constexpr float forearmLength = 18.0f;
inline constexpr float thighLength = 31.0f;
inline constexpr float shinLength = 27.0f;
// Height of the ankle joint above the sole when the foot is flat.
inline constexpr float ankleHeight = 6.0f;
inline constexpr float groundZ = -40.0f;

// One bone's animation: an offset added to its rest position and its Euler turn (radians, x applied
// first, then y, then z) relative to its parent.
struct Joint {
    Vec3 move;
    Vec3 turn;
};

struct Pose {
    std::array<Joint, BoneCount> joints{};
    Joint& operator[](int bone) { return joints[std::size_t(bone)]; }
    const Joint& operator[](int bone) const { return joints[std::size_t(bone)]; }
};

using Transforms = std::array<Mat3x4, BoneCount>;

// Bone-to-model transforms of a pose, composed parent first as the renderer does.
Transforms forwardKinematics(const Pose& pose);

// The local transform of one bone under a pose (rotation and translation relative to its parent).
Mat3x4 localTransform(const Pose& pose, int bone);

} // namespace character
