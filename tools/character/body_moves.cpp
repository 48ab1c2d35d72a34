// Whole-body sequences: crouch, jump, kneel, stretch, bow, catching breath and tapping a foot.
// Feet that stand are solved onto the ground every frame, so the body moves over them.
#include "tools/character/posture.h"
#include "tools/character/sequences.h"

#include <algorithm>
#include <cmath>

namespace character {

namespace {

// Computes each whole-body move as a function of the frame number alone, with no state kept
// between frames. A move starts from breathingStance, reads its weights from Tracks that begin and
// end at 0, and so returns to the stance. Pelvis and spine are posed first, then the feet are
// solved, and the arms come last, because their targets may be read from joints already placed.
// bodySequences pairs the functions with names, rates and frame counts; angles are written in
// degrees and converted here.
Vec3 radians(Vec3 d) {
    return d * degree;
}

// Arms hanging straight down whatever the chest's lean.
void hangArms(Pose& p, float fingers) {
    for (Side side : {Side::Left, Side::Right}) {
        const ArmBones b = armBones(side);
        const float s = side == Side::Left ? 1.0f : -1.0f;
        setArm(p, side, relaxedArm());
        // Replaces the upper arm rotation that setArm has just given with one fixed in world
        // space, 5 degrees to either side. It holds only for the current chest, so the spine has
        // to be bent before this function is called.
        setWorldRotation(p, b.upperArm, rotationFromAngles(deg(s * 5, 0, 0)));
        curlFingers(p, side, fingers);
    }
}

Pose crouch(float f) {
    Pose p = breathingStance(f, 30);
    // The curve passes 1 between its two equal keys, because the slopes there are not flat: at
    // frame 13 d is about 1.15, and the pelvis sinks 23 units where the keys alone suggest 20.
    // Allow for that when raising the amounts below.
    const Track down{{0, 0}, {7, 1}, {19, 1}, {27, 0}, {30, 0}};
    const float d = down(f);
    p[Pelvis].move = {-5 * d, 0, -0.6f - 20 * d};
    p[Pelvis].turn = radians({0, 16 * d, 0});
    bendSpine(p, {0, 10 * d, 0});
    // Pelvis and spine tip forward by 26 degrees at full depth and the head turns back 22, leaving
    // the gaze about 4 degrees down. Multiplying the sway by d fades it out while standing.
    turnHead(p, {0, -22 * d, 6 * std::sin(f * 0.6f) * d});
    plantFeet(p);
    // Arms forward for balance, forearms resting over the knees.
    for (Side side : {Side::Left, Side::Right}) {
        ArmAngles arm = relaxedArm();
        arm.shoulder = {7 + 8 * d, 2 - 55 * d, 0};
        arm.elbow = 12 + 45 * d;
        arm.fingers = 22 + 20 * d;
        setArm(p, side, arm);
    }
    return p;
}

Pose jump(float f) {
    Pose p = breathingStance(f, 30);
    // Crouch, spring up, tuck in the air, land and straighten.
    const Track pelvis{{0, 0},  {5, -10},  {7, -9},  {9, 8},  {12, 20},
                       {15, 8}, {17, -11}, {20, -6}, {25, 0}, {30, 0}};
    // Separate from the pelvis track so that the landing has weight: the feet are down at frame
    // 16, while the pelvis goes on sinking to -11 at frame 17.
    const Track feet{{0, 0}, {7, 0}, {9, 2}, {12, 10}, {14, 6}, {16, 0}, {30, 0}};
    const Track lean{{0, 0}, {5, 22}, {8, 6}, {12, 0}, {16, 14}, {18, 18}, {25, 0}, {30, 0}};
    const Track arms{{0, 0}, {5, -0.6f}, {9, 1}, {13, 0.8f}, {17, 0.1f}, {25, 0}, {30, 0}};
    const float pz = pelvis(f), lift = feet(f), l = lean(f), a = arms(f);
    p[Pelvis].move = {-0.25f * l, 0, pz - 0.6f};
    p[Pelvis].turn = radians({0, l * 0.6f, 0});
    bendSpine(p, {0, l * 0.5f, 0});
    turnHead(p, {0, -l * 0.6f, 0});
    for (Side side : {Side::Left, Side::Right}) {
        FootPlacement foot = standingFoot(side);
        foot.ankle.z += lift;
        foot.ankle.x -= 0.2f * lift;
        foot.pitch = lift * 2.5f; // toes point down while airborne
        placeFoot(p, side, foot);
        ArmAngles arm = relaxedArm();
        // A negative a swings the arms back before take-off: -0.6 gives 92 degrees, and 1 gives
        // -148 overhead. The max limits the extra spread to the upswing, while abs bends the
        // elbows both ways.
        arm.shoulder = {10 + 10 * std::max(0.0f, a), 2 - 150 * a, 0};
        arm.elbow = 12 + 20 * std::abs(a);
        arm.fingers = 22 - 10 * a;
        setArm(p, side, arm);
    }
    p[Jaw].turn = radians({0, 8 * std::max(0.0f, a), 0});
    return p;
}

// Kneel on the right knee: the right foot steps back (lifting, not sliding), the body lowers
// onto the knee, rests a forearm on the left knee, and rises again.
Pose kneel(float f) {
    Pose p = breathingStance(f, 60);
    const Track step{{0, 0}, {4, 0}, {10, 1}, {48, 1}, {54, 0}, {60, 0}};
    const Track down{{0, 0}, {8, 0}, {20, 1}, {40, 1}, {50, 0}, {60, 0}};
    const float st = step(f), d = down(f);
    p[Pelvis].move = {-6 * d, -1.5f * d, -0.6f - 27 * d};
    p[Pelvis].turn = radians({0, 4 * d, 0});
    bendSpine(p, {0, 14 * d, 0});
    turnHead(p, {0, -10 * d, 8 * std::sin(f * 0.15f) * d});
    FootPlacement left = standingFoot(Side::Left);
    left.ankle.x += 12 * st;
    // Two half-sine hops, each 5 units high at its middle (frames 7 and 51). The clamp keeps them
    // at zero outside frames 4 to 10 and 48 to 54, the same spans in which step moves the foot.
    left.ankle.z += 5 * std::sin(pi * std::clamp((f - 4) / 6.0f, 0.0f, 1.0f)) +
                    5 * std::sin(pi * std::clamp((f - 48) / 6.0f, 0.0f, 1.0f));
    FootPlacement right = standingFoot(Side::Right);
    // The right foot goes back onto its toes as the knee comes down.
    right.ankle.x -= 22 * st;
    right.pitch = 62 * d;
    right.toe = 62 * d;
    // The ball is located with the foot still flat, by yaw alone, and ankleForBall then finds the
    // raised ankle that leaves it in place. The lerp gives the flat ankle at d = 0 and the raised
    // one at d = 1.
    const Vec3 ball = right.ankle + apply(rotationFromAngles(deg(0, 0, right.yaw)), ballOffset);
    right.ankle = lerp(right.ankle, ankleForBall(ball, right.yaw, right.pitch), d);
    placeFoot(p, Side::Left, left);
    placeFoot(p, Side::Right, right);
    // Read after both feet are placed, since solving the left leg decides where this knee is. Both
    // hands aim near it.
    const Vec3 knee = origin(forwardKinematics(p)[LShin]);
    reachFromStance(p, Side::Left, d, knee + Vec3{4, 1, 2}, {-1, 0.5f, 0}, 40);
    reachFromStance(p, Side::Right, d, knee + Vec3{2, -4, 4}, {-1, -0.5f, -0.3f}, 35);
    return p;
}

Pose stretch(float f) {
    Pose p = breathingStance(f, 50);
    const Track up{{0, 0}, {8, 1}, {40, 1}, {48, 0}, {50, 0}};
    const Track lean{{0, 0}, {12, 0}, {20, 14}, {28, -14}, {35, 0}, {50, 0}};
    const Track yawn{{0, 0}, {10, 0}, {16, 1}, {30, 1}, {36, 0}, {50, 0}};
    const Track toes{{0, 0}, {10, 0}, {14, 1}, {34, 1}, {40, 0}, {50, 0}};
    const float u = up(f), t = toes(f);
    p[Pelvis].move.z += 3.5f * t;
    p[Pelvis].turn = radians({lean(f) * 0.3f, -3 * u, 0});
    bendSpine(p, {lean(f), -8 * u, 0});
    turnHead(p, {0.3f * lean(f), -18 * u, 0});
    p[Jaw].turn = radians({0, 22 * yawn(f), 0});
    for (Side side : {Side::Left, Side::Right}) {
        FootPlacement foot = standingFoot(side);
        foot.pitch = 28 * t;
        foot.toe = 28 * t;
        // Standing on the toes: the ball is fixed from the flat foot, then the ankle is moved to
        // suit the pitch. Without this the whole foot would turn about the ankle and push the toes
        // into the ground.
        const Vec3 ball = foot.ankle + apply(rotationFromAngles(deg(0, 0, foot.yaw)), ballOffset);
        foot.ankle = ankleForBall(ball, foot.yaw, foot.pitch);
        placeFoot(p, side, foot);
    }
    for (Side side : {Side::Left, Side::Right}) {
        const float s = side == Side::Left ? 1.0f : -1.0f;
        // Taken from the head after the trunk has leaned, so the raised hands follow the sway.
        const Vec3 over = origin(forwardKinematics(p)[Head]) + Vec3{1, s * 5.5f, 33};
        const Mat3x4 hand = handFacing(side, {0, s * 0.1f, 1}, {0, -s, 0.1f});
        reachFromStance(p, side, u, over, {-0.3f, s, 0}, 30, &hand);
    }
    return p;
}

Pose bow(float f) {
    Pose p = breathingStance(f, 40);
    const Track down{{0, 0}, {8, 1}, {20, 1}, {30, 0}, {40, 0}};
    const float d = down(f);
    p[Pelvis].move.x -= 4 * d;
    p[Pelvis].turn = radians({0, 14 * d, 0});
    bendSpine(p, {0, 26 * d, 0});
    turnHead(p, {0, 12 * d, 0});
    plantFeet(p);
    // Follows bendSpine, as the arms have to hang from the bent chest. The belly target below is
    // given in the spine's own axes and turns with it, staying in front of the body.
    hangArms(p, 25);
    // The right hand comes to the belly, the left swings back.
    reachFromStance(p, Side::Right, d,
                    origin(forwardKinematics(p)[Spine]) +
                        apply(forwardKinematics(p)[Spine], {12, -2, 2}),
                    {0, -1, -0.3f}, 30);
    setArm(p, Side::Left, {{0, 0, 0}, {10, 30 * d, 0}, 10, {0, 0, 0}, 25});
    return p;
}

// Hands on the knees, catching breath after a long walk.
Pose tired(float f) {
    Pose p = breathingStance(f, 40);
    const Track down{{0, 0}, {6, 1}, {32, 1}, {38, 0}, {40, 0}};
    const float d = down(f);
    const float pant = std::sin(2 * pi * f / 5.0f) * d; // five panting breaths in the bend
    p[Pelvis].move = {-5 * d, 0, -0.6f - 6 * d};
    p[Pelvis].turn = radians({0, 24 * d, 0});
    // The head moves 3 degrees against the spine's 2.5 on each breath, so the chest heaves while
    // the face stays nearly still.
    bendSpine(p, {0, 20 * d - 2.5f * pant, 0});
    turnHead(p, {0, -30 * d + 3 * pant, 0});
    p[Jaw].turn = radians({0, (10 + 6 * pant) * d, 0});
    plantFeet(p);
    for (Side side : {Side::Left, Side::Right}) {
        const LegBones leg = legBones(side);
        const float s = side == Side::Left ? 1.0f : -1.0f;
        const Vec3 knee = origin(forwardKinematics(p)[leg.shin]);
        const Mat3x4 hand = handFacing(side, {1, -s * 0.3f, -0.6f}, {0, 0, -1});
        reachFromStance(p, side, d, knee + Vec3{2.5f, s * 0.5f, 7}, {-0.4f, s, 0.2f}, 30, &hand);
        // Added after the reach, so the arm solve does not cancel the shoulders' movement.
        p[armBones(side).clavicle].turn += radians(mirrorTurn({2.5f * pant, 0, 0}, side));
    }
    return p;
}

// Hands on hips, the right foot taps impatiently, pivoting on its heel.
Pose tapFoot(float f) {
    Pose p = breathingStance(f, 36);
    const Track on{{0, 0}, {5, 1}, {31, 1}, {36, 0}};
    const float u = on(f);
    // Only the positive half of each six-frame wave counts, giving taps that start at frames 6,
    // 12, 18 and 24 with rests between. At frame 7 the value is 0.87, which lifts the toes by 17
    // degrees. The ramps mute the wave before 6 and from 30 on.
    const float tap =
        std::max(0.0f, std::sin(2 * pi * (f - 6) / 6.0f)) * ramp(f, 6, 7) * (1 - ramp(f, 29, 30));
    p[Pelvis].move.y += 1.2f * u;
    p[Pelvis].turn += radians({-2 * u, 0, 0});
    turnHead(p, {6 * u, -4 * u, 12 * u});
    FootPlacement right = standingFoot(Side::Right);
    // Turning about the heel's sole point keeps the heel where it is.
    const Mat3x4 yaw = rotationFromAngles(deg(0, 0, right.yaw));
    const Vec3 heel = right.ankle + apply(yaw, Vec3{-5, 0, -6});
    right.pitch = -20 * tap;
    // Subtracting the turned offset from the fixed heel point gives the ankle; with tap at 0 it
    // comes back to the standing position.
    right.ankle = heel - apply(rotationFromAngles(deg(0, right.pitch, right.yaw)), Vec3{-5, 0, -6});
    placeFoot(p, Side::Left, standingFoot(Side::Left));
    placeFoot(p, Side::Right, right);
    for (Side side : {Side::Left, Side::Right}) {
        const float s = side == Side::Left ? 1.0f : -1.0f;
        reachFromStance(p, side, u, {-1.5f, s * 15.5f, 30 + p[Pelvis].move.z}, {-0.3f, s, 0}, 40);
    }
    return p;
}

} // namespace

std::vector<SequenceSpec> bodySequences() {
    // Each frame count is one more than the loop length its function passes to breathingStance (31
    // for 30, 61 for 60), so the last frame repeats the first. Follow-through is on by default and
    // relies on that repeat; change both numbers together.
    return {
        {"crouch", 15, 31, {crouch}},    {"jump", 20, 31, {jump}},
        {"kneel", 10, 61, {kneel}},      {"stretch", 10, 51, {stretch}},
        {"bow", 15, 41, {bow}},          {"catch_breath", 10, 41, {tired}},
        {"tap_foot", 15, 37, {tapFoot}},
    };
}

} // namespace character
