// Building blocks for the character's poses: the relaxed stance, limbs placed by angles or by
// targets, and feet planted on the ground.
//
// Arm angles are given for the left side; the right side mirrors them (a turn about x or z changes
// sign), so a gesture written once reads the same on either arm.
#pragma once

#include "tools/character/kinematics.h"

namespace character {

// Mirrors a left-side vector to the right side (y changes sign).
inline Vec3 mirrorY(Vec3 v, Side side) {
    return side == Side::Left ? v : Vec3{v.x, -v.y, v.z};
}
// Mirrors a left-side Euler turn (degrees) to the right side.
inline Vec3 mirrorTurn(Vec3 degrees, Side side) {
    return side == Side::Left ? degrees : Vec3{-degrees.x, degrees.y, -degrees.z};
}

struct ArmAngles {
    Vec3 clavicle{};   // degrees
    Vec3 shoulder{};   // degrees: x raises the arm sideways, y swings it back, z twists it
    float elbow = 0;   // degrees of bend (forearm forwards)
    Vec3 wrist{};      // degrees
    float fingers = 0; // degrees of curl
};
void setArm(Pose& pose, Side side, const ArmAngles& arm);
// The relaxed arm of the stance.
ArmAngles relaxedArm();

// Places the hand's origin (the wrist) at a model-space target, the elbow bending towards `pole`.
void reachHand(Pose& pose, Side side, Vec3 target, Vec3 pole, float fingers = 20,
               const Mat3x4* handRotation = nullptr);
// A hand rotation with the fingers along `fingersDir` and the palm facing `palmDir` (model space).
Mat3x4 handFacing(Side side, Vec3 fingersDir, Vec3 palmDir);
// Moves the hand from where the pose has it towards a reach: 0 keeps the pose's arm, 1 puts the
// wrist at the target with the elbow towards `pole` and the hand turned as given. In between the
// wrist, the elbow's direction and the hand's turn all blend, so raising a hand never jumps.
void reachFromStance(Pose& pose, Side side, float amount, Vec3 target, Vec3 pole, float fingers,
                     const Mat3x4* handRotation = nullptr);
// Interpolates two rotations (0 gives a, 1 gives b) along the shorter way.
Mat3x4 blendRotation(const Mat3x4& a, const Mat3x4& b, float t);
// Curl of the fingers towards the palm (degrees), for either side.
void curlFingers(Pose& pose, Side side, float degrees);

// Where a foot stands: its ankle position, toe-out turn and pitch (degrees, + lowers the toes),
// and the toes' bend (degrees, + lifts them relative to the foot).
struct FootPlacement {
    Vec3 ankle;
    float yaw = 0;
    float pitch = 0;
    float toe = 0;
};
// The stance foot: flat on the ground under the hip, toes turned slightly out.
FootPlacement standingFoot(Side side);
// Solves the leg so the foot stands as placed, the knee bending forwards.
void placeFoot(Pose& pose, Side side, const FootPlacement& foot);
// The ankle position that keeps the ball of the foot (the toe joint) at `ball` for a foot pitched
// and turned as given.
Vec3 ankleForBall(Vec3 ball, float yawDeg, float pitchDeg);
// Offset of the ball joint from the ankle in the foot's axes.
inline constexpr Vec3 ballOffset{9, 0, -3};

// The relaxed standing pose: weight even, knees soft, arms hanging loose, fingers half curled.
Pose stance(float pelvisDrop = 0.6f);

// Turns the spine and chest together (degrees, shared 40/60) and the neck and head (shared 30/70).
void bendSpine(Pose& pose, Vec3 degrees);
void turnHead(Pose& pose, Vec3 degrees);

} // namespace character

namespace character {
// Re-plants both feet where the stance puts them (after the pelvis has moved).
void plantFeet(Pose& pose);
} // namespace character
