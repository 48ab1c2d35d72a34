// Sequences kept in sequence group 1 (their own file, loaded with the model): a little dance and
// a cheer.
#include "tools/character/posture.h"
#include "tools/character/sequences.h"

#include <algorithm>
#include <cmath>

namespace character {

namespace {

Vec3 radians(Vec3 d) {
    return d * degree;
}

// Stepping in place to a beat of 8 frames: the feet lift in turn, the hips sway to the standing
// foot, the arms point up and across by turns.
Pose dance(float f) {
    const float beat = 8;
    const float phase = 2 * pi * f / (2 * beat);
    Pose p;
    const float bounce = std::abs(std::sin(pi * f / beat));
    p[Pelvis].move = {0, 2.5f * std::sin(phase), -1.5f - 2.5f * (1 - bounce)};
    p[Pelvis].turn = radians({-4 * std::sin(phase), 3, 10 * std::sin(phase)});
    bendSpine(p, {6 * std::sin(phase), 2, -14 * std::sin(phase)});
    turnHead(p, {-6 * std::sin(phase), 5 * std::sin(2 * phase), 8 * std::sin(phase)});
    for (Side side : {Side::Left, Side::Right}) {
        const float s = side == Side::Left ? 1.0f : -1.0f;
        FootPlacement foot = standingFoot(side);
        foot.ankle.y += s * 1.5f;
        // Each foot lifts while the hips sway over the other one.
        foot.ankle.z += 5 * std::max(0.0f, -s * std::sin(phase));
        foot.pitch = 10 * std::max(0.0f, -s * std::sin(phase));
        placeFoot(p, side, foot);
    }
    // By turns one hand points up and out, the other rests on the hip.
    const Transforms world = forwardKinematics(p);
    for (Side side : {Side::Left, Side::Right}) {
        const float s = side == Side::Left ? 1.0f : -1.0f;
        const float up = ramp(s * std::sin(phase), -0.4f, 0.4f);
        Vec3 sky;
        transformPoint({7, s * 21, 32}, world[Chest], sky);
        const Mat3x4 point =
            handFacing(side, sky - origin(world[armBones(side).upperArm]), {1, 0, 0});
        reachFromStance(p, side, up, sky, {-0.3f, s, -0.6f}, 15, &point);
        reachFromStance(p, side, 1 - up, {-1.5f, s * 15.5f, 30 + p[Pelvis].move.z}, {-0.3f, s, 0},
                        40);
    }
    p[Jaw].turn = radians({0, 4 + 4 * std::sin(2 * phase), 0});
    return p;
}

// Both fists up: a hop with a fist pump, twice.
Pose cheer(float f) {
    Pose p = breathingStance(f, 40);
    const Track arms{{0, 0}, {4, 1}, {36, 1}, {40, 0}};
    const Track hop{{0, 0},  {4, -6}, {7, 9},   {10, 0}, {12, -5}, {17, -6},
                    {20, 9}, {23, 0}, {25, -4}, {30, 0}, {40, 0}};
    const Track feet{{0, 0}, {6, 0}, {8, 5}, {10, 0}, {19, 0}, {21, 5}, {23, 0}, {40, 0}};
    const float a = arms(f), lift = feet(f);
    p[Pelvis].move.z += hop(f);
    bendSpine(p, {0, -8 * a, 0});
    turnHead(p, {0, -16 * a, 0});
    p[Jaw].turn = radians({0, 18 * a, 0});
    for (Side side : {Side::Left, Side::Right}) {
        FootPlacement foot = standingFoot(side);
        foot.ankle.z += lift;
        foot.pitch = 3 * lift;
        placeFoot(p, side, foot);
    }
    const float pump = std::sin(2 * pi * f / 13) * a;
    for (Side side : {Side::Left, Side::Right}) {
        const float s = side == Side::Left ? 1.0f : -1.0f;
        const Vec3 fist = origin(forwardKinematics(p)[Head]) + Vec3{3, s * 12, 26 + 5 * pump};
        const Mat3x4 hand = handFacing(side, {0.1f, s * 0.2f, 1}, {0.2f, -s, 0});
        reachFromStance(p, side, a, fist, {-0.4f, s, -0.3f}, 85, &hand);
    }
    return p;
}

} // namespace

std::vector<SequenceSpec> groupOneSequences() {
    SequenceSpec d{"dance", 16, 33, {dance}};
    SequenceSpec c{"cheer", 20, 41, {cheer}};
    d.group = c.group = 1;
    return {d, c};
}

} // namespace character
