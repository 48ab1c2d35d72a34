// Gestures of the arms and head: looking around, waving, pointing, nodding, shaking the head,
// saluting, shrugging, scratching the head and talking. Each starts and ends in the breathing
// stance, so it loops cleanly.
#include "tools/character/posture.h"
#include "tools/character/sequences.h"

#include <cmath>

namespace character {

namespace {

// Each pose function turns a frame number into a whole-body pose: it starts from the breathing
// stance, then layers turns on the spine, head or jaw, driven by tracks keyed on frames. Arms come
// last, because their targets may hang on where the head has ended up. Angles written straight
// into a bone's turn go through this conversion to radians, while bendSpine() and turnHead() are
// given plain degrees.
Vec3 radians(Vec3 d) {
    return d * degree;
}

// A point given in the head's axes (relative to the skull base), in model space for this pose.
Vec3 inHead(const Pose& p, Vec3 local) {
    // The head's place is worked out from the pose as it stands at the call, so spine and head
    // turns must already be set. A later turn would leave the hand behind.
    Vec3 out;
    transformPoint(local, forwardKinematics(p)[Head], out);
    return out;
}

Pose lookAround(float f) {
    Pose p = breathingStance(f, 60);
    const Track yaw{{0, 0}, {10, 0}, {18, 48}, {27, 48}, {38, -48}, {46, -48}, {54, 0}, {60, 0}};
    const Track pitch{{0, 0}, {18, -6}, {27, -4}, {38, -8}, {46, -5}, {54, 0}, {60, 0}};
    // The hand is up by frame 8, before the yaw starts at 10.
    const Track hand{{0, 0}, {8, 1}, {52, 1}, {60, 0}};
    // Spine and head share the yaw: at 48 degrees the spine takes 14.4 and the head 33.6.
    bendSpine(p, {0, 0, 0.3f * yaw(f)});
    turnHead(p, {0, pitch(f), 0.7f * yaw(f)});
    // The right hand shades the eyes, flat under the brim.
    const Vec3 target = inHead(p, {13, -4.5f, 13});
    // The first direction is where the fingers point, the second where the palm faces. Taking
    // differences of two head points cancels the head's position and keeps only its rotation.
    const Mat3x4 flat = handFacing(Side::Right, inHead(p, {20, 8, 13}) - target,
                                   inHead(p, {13, -4.5f, 0}) - target);
    reachFromStance(p, Side::Right, hand(f), target, {0.3f, -1, -0.4f}, 5, &flat);
    return p;
}

Pose waveHand(float f) {
    Pose p = breathingStance(f, 45);
    const Track up{{0, 0}, {8, 1}, {37, 1}, {45, 0}};
    const float u = up(f);
    // One swing lasts 7.5 frames, so four swings fill frames 8 to 38 and the sine is zero at both
    // ends. The ramps keep the hand from swaying while the arm is still on its way up or down.
    const float sway =
        u * std::sin(2 * pi * (f - 8) / 7.5f) * ramp(f, 8, 10) * (1 - ramp(f, 35, 38));
    turnHead(p, {-6 * u, -4 * u, -8 * u});
    bendSpine(p, {3 * u, 0, -5 * u});
    const Vec3 target{4, -27 + 4 * sway, 82};
    // The fingers lean against the sideways travel, so the hand tilts as it swings.
    const Mat3x4 palm = handFacing(Side::Right, {0.25f * sway, -0.15f * sway, 1}, {1, 0, 0});
    reachFromStance(p, Side::Right, u, target, {0.2f, -0.6f, -1}, 4, &palm);
    p[Jaw].turn = radians({0, 6 * u, 0});
    return p;
}

Pose point(float f) {
    Pose p = breathingStance(f, 45);
    const Track arm{{0, 0}, {7, 1}, {36, 1}, {44, 0}};
    // Two short jabs, peaking at frames 12 and 24, push the hand 2.5 units further forward, from x
    // 33 to 35.5.
    const Track jab{{0, 0}, {10, 0}, {12, 1}, {15, 0}, {22, 0}, {24, 1}, {27, 0}, {44, 0}};
    const float a = arm(f);
    turnHead(p, {0, -3 * a, -14 * a});
    bendSpine(p, {0, 3 * a, -12 * a});
    const Vec3 target{33 + 2.5f * jab(f), -17, 61};
    const Mat3x4 hand = handFacing(Side::Right, {1, -0.05f, 0}, {0, 0.3f, -1});
    reachFromStance(p, Side::Right, a, target, {-0.4f, -0.2f, -1}, 0, &hand);
    // The other hand rests on the hip, elbow out.
    reachFromStance(p, Side::Left, a, {-1.5f, 15.5f, 30}, {-0.3f, 1, 0}, 40);
    return p;
}

Pose nod(float f) {
    Pose p = breathingStance(f, 30);
    // The dips shrink from 18 to 15 to 10 degrees, and the head is still from frame 24 on.
    const Track pitch{{0, 0}, {4, 18}, {8, -3}, {12, 15}, {16, -2}, {20, 10}, {24, 0}, {30, 0}};
    turnHead(p, {0, pitch(f), 0});
    return p;
}

Pose shakeHead(float f) {
    Pose p = breathingStance(f, 30);
    const Track yaw{{0, 0}, {4, 24}, {9, -24}, {14, 22}, {19, -18}, {24, 0}, {30, 0}};
    // The chin stays slightly lowered during the swings and is level again by frame 28, before the
    // loop point.
    turnHead(p, {0, 5 * ramp(f, 0, 4) * (1 - ramp(f, 22, 28)), yaw(f)});
    p[Jaw].turn = radians({0, 3 * ramp(f, 2, 6) * (1 - ramp(f, 20, 26)), 0});
    return p;
}

Pose salute(float f) {
    Pose p = breathingStance(f, 45);
    const Track up{{0, 0}, {6, 1}, {33, 1}, {38, 0}, {45, 0}};
    const float u = up(f);
    // Stand straight for it.
    bendSpine(p, {0, -3 * u, 0});
    turnHead(p, {0, -3 * u, 0});
    // Taken after the head has tilted, so the fingertips stay at the brim.
    const Vec3 target = inHead(p, {11, -10.5f, 14});
    const Mat3x4 hand = handFacing(Side::Right, inHead(p, {13, 2, 20}) - target, {0.3f, 0, -1});
    reachFromStance(p, Side::Right, u, target, {0.1f, -1, -0.2f}, 0, &hand);
    setArm(p, Side::Left, {{0, 0, 0}, {3, 0, 0}, 5, {0, 0, 0}, 30});
    return p;
}

Pose shrug(float f) {
    Pose p = breathingStance(f, 30);
    const Track up{{0, 0}, {5, 1}, {17, 1}, {24, 0}, {30, 0}};
    const float u = up(f);
    turnHead(p, {12 * u, 2 * u, 0});
    for (Side side : {Side::Left, Side::Right}) {
        // Left is +y, so this sign mirrors the sideways parts of both targets and directions.
        const float s = side == Side::Left ? 1.0f : -1.0f;
        const ArmBones b = armBones(side);
        // Added to the stance's own shoulder turn rather than replacing it, and done before the
        // reach so that the arm is solved from the raised shoulder.
        p[b.clavicle].turn += radians(mirrorTurn({14 * u, 0, 0}, side));
        const Mat3x4 palmUp = handFacing(side, {1, s * 0.5f, 0}, {0, 0, 1});
        reachFromStance(p, side, u, {15, s * 24, 39}, {-1, s * 0.3f, -0.2f}, 10, &palmUp);
    }
    p[Jaw].turn = radians({0, 5 * u, 0});
    return p;
}

Pose scratchHead(float f) {
    Pose p = breathingStance(f, 45);
    const Track up{{0, 0}, {7, 1}, {36, 1}, {44, 0}};
    const float u = up(f);
    turnHead(p, {14 * u, 5 * u, 10 * u});
    // A stroke lasts 4.5 frames, ten in the whole gesture. Scaling by u fades the rubbing in and
    // out with the arm.
    const float rub = u * std::sin(2 * pi * f / 4.5f);
    const Vec3 target = inHead(p, {0, -12.5f, 16 + 1.5f * rub});
    const Mat3x4 hand =
        handFacing(Side::Right, inHead(p, {2, -2, 26}) - target, inHead(p, {0, 0, 14}) - target);
    reachFromStance(p, Side::Right, u, target, {0.2f, -1, -0.3f}, 40 + 25 * rub, &hand);
    return p;
}

Pose talk(float f) {
    Pose p = breathingStance(f, 45);
    // Syllables: the jaw opens and closes in an uneven rhythm.
    const Track jaw{{0, 0},   {2, 10},  {4, 3},  {6, 13},  {8, 2},  {11, 9}, {13, 0},
                    {16, 0},  {18, 12}, {20, 4}, {23, 14}, {25, 3}, {27, 8}, {29, 0},
                    {33, 11}, {35, 2},  {38, 9}, {40, 0},  {45, 0}};
    p[Jaw].turn = radians({0, jaw(f), 0});
    const Track hand{{0, 0}, {6, 1}, {20, 0.6f}, {28, 1}, {38, 1}, {45, 0}};
    const float h = hand(f);
    const Mat3x4 palmUp = handFacing(Side::Right, {1, -0.3f, 0.1f}, {0, 0.2f, 1});
    // These sines do not repeat within 45 frames. The loop still closes because the hand track is
    // zero at both ends.
    reachFromStance(p, Side::Right, h,
                    {16 + 3 * std::sin(f * 0.5f), -19, 38 + 3 * std::sin(f * 0.31f)},
                    {-1, -0.5f, -0.3f}, 15, &palmUp);
    // The first term is not scaled by the hand track, but 0.21 * 45 is 9.45, close to three half
    // turns of the sine, so it ends within a tenth of a degree of where it began.
    turnHead(p, {3 * std::sin(f * 0.21f), 4 * std::sin(f * 0.37f) * h, -8 * h});
    return p;
}

} // namespace

// Every frame count is one more than the length given to breathingStance(), so the last frame
// lands on the end of the cycle: 61 frames run from 0 to 60.
std::vector<SequenceSpec> gestureSequences() {
    return {
        {"look_around", 15, 61, {lookAround}},
        {"wave", 15, 46, {waveHand}},
        {"point", 15, 46, {point}},
        {"nod", 15, 31, {nod}},
        {"shake_head", 15, 31, {shakeHead}},
        {"salute", 15, 46, {salute}},
        {"shrug", 15, 31, {shrug}},
        {"scratch_head", 15, 46, {scratchHead}},
        {"talk", 15, 46, {talk}},
    };
}

} // namespace character
