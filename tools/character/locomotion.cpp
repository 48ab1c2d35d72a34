// Idle, walk, run and the bump: the sequences the game itself plays, plus running.
//
// The walk is built from where the feet must be: each foot's ball joint stays on the ground and
// moves backwards at exactly the walking speed while the foot supports the body, so the figure
// does not skate when the game moves it at 0.5 world units per second. The legs are then solved to
// reach the feet, and the pelvis is kept low enough for the legs to reach.
#include "tools/character/posture.h"
#include "tools/character/sequences.h"

#include <algorithm>
#include <cmath>

namespace character {

namespace {

Vec3 radians(Vec3 d) {
    return d * degree;
}

// The ball joint of one foot during a gait cycle: on the ground and moving back at `speed`
// during the stance, lifted and carried forward during the swing; `pitch` is the foot's pitch.
struct FootPath {
    Vec3 ball;
    float pitch;
};

struct Gait {
    float fps, speed;
    int cycle, stance;
    float heelOff; // frame of the stance at which the heel starts to lift
    float toeOff;  // pitch at the end of the stance, degrees
    float lift;    // swing height of the ball
    float reachX;  // ball x at heel strike
};

FootPath footPath(const Gait& g, float frame, float side) {
    const float perFrame = g.speed / g.fps;
    const float f = std::fmod(frame + float(g.cycle), float(g.cycle));
    const float ballZ = groundZ + 3.0f; // the ball joint sits 3 units above the sole
    if (f <= float(g.stance)) {
        const float pitch = g.toeOff * ramp(f, g.heelOff, float(g.stance));
        return {{g.reachX - perFrame * f, side * 8.6f, ballZ}, pitch};
    }
    const float s = (f - float(g.stance)) / float(g.cycle - g.stance);
    const float from = g.reachX - perFrame * float(g.stance);
    const float x = from + (g.reachX - from) * (s - std::sin(2 * pi * s) / (2 * pi));
    const float z = ballZ + g.lift * std::pow(std::sin(pi * s), 0.7f);
    const Track pitch{{0, g.toeOff}, {0.35f, 4}, {0.75f, -14}, {1, 0}};
    return {{x, side * 8.6f, z}, pitch(s)};
}

FootPlacement placement(const FootPath& p, float yaw) {
    // Toes stay flat on the ground while the heel lifts.
    return {ankleForBall(p.ball, yaw, p.pitch), yaw, p.pitch,
            p.ball.z < groundZ + 3.5f ? p.pitch : p.pitch * 0.4f};
}

// Lowest pelvis height drop that lets both legs reach their feet with a little bend left.
float pelvisDropFor(const Pose& pose, const Vec3 ankles[2], float wanted) {
    float drop = wanted;
    const Transforms world = forwardKinematics(pose);
    for (int i = 0; i < 2; ++i) {
        const Vec3 hip = origin(world[std::size_t(i == 0 ? LThigh : RThigh)]);
        const float maxReach = (thighLength + shinLength) * 0.985f;
        const Vec3 d = ankles[i] - hip;
        const float horizontal = std::hypot(d.x, d.y);
        const float vertical =
            std::sqrt(std::max(0.0f, maxReach * maxReach - horizontal * horizontal));
        const float excess = (hip.z - ankles[i].z) - vertical;
        drop = std::max(drop, excess);
    }
    return drop;
}

Pose walkPose(float f) {
    const Gait g{
        walkFramesPerSecond, walkSpeed, walkCycleFrames, walkStanceFrames, 10, 32, 6.5f, 30};
    const float c = float(g.cycle);
    const float phase = 2 * pi * f / c; // 0: left heel strike
    Pose p;
    // Hips swing with the legs, the chest against them; a slight lean into the walk.
    p[Pelvis].turn = radians({2.5f * std::sin(phase), 3, -6 * std::cos(phase)});
    p[Spine].turn = radians({0, 3, 3 * std::cos(phase)});
    p[Chest].turn = radians({-1.5f * std::sin(phase), 1, 6 * std::cos(phase)});
    p[Pelvis].move.y = 1.0f * std::sin(phase);

    const FootPath left = footPath(g, f, 1), right = footPath(g, f - c / 2, -1);
    const FootPlacement lp = placement(left, 5), rp = placement(right, -5);
    const Vec3 ankles[2] = {lp.ankle, rp.ankle};
    // Highest at mid-stance, lowest when both feet are down.
    const float bob = 3.6f - 1.2f * std::cos(2 * phase - 2 * pi * 5 / c * 2);
    p[Pelvis].move.z = -pelvisDropFor(p, ankles, bob);
    placeFoot(p, Side::Left, lp);
    placeFoot(p, Side::Right, rp);

    // Arms swing against the legs, a little more bent going forwards.
    for (Side side : {Side::Left, Side::Right}) {
        const float s = side == Side::Left ? 1.0f : -1.0f;
        const float swing = s * std::cos(phase); // +1: arm back
        ArmAngles arm = relaxedArm();
        arm.shoulder = {8, 20 * swing, 0};
        arm.elbow = 18 - 10 * swing;
        arm.fingers = 30;
        setArm(p, side, arm);
    }
    // The head keeps looking where the walk goes.
    setWorldRotation(p, Head, rotationFromAngles(deg(0, 2 + 1.5f * std::cos(2 * phase), 0)));
    return p;
}

Pose runPose(float f) {
    const Gait g{30, 2 * walkSpeed, 16, 6, 3, 45, 12, 24};
    const float c = float(g.cycle);
    const float phase = 2 * pi * f / c;
    Pose p;
    p[Pelvis].turn = radians({3 * std::sin(phase), 10, -9 * std::cos(phase)});
    p[Spine].turn = radians({0, 4, 5 * std::cos(phase)});
    p[Chest].turn = radians({-2 * std::sin(phase), 3, 9 * std::cos(phase)});
    const FootPath left = footPath(g, f, 1), right = footPath(g, f - c / 2, -1);
    const FootPlacement lp = placement(left, 4), rp = placement(right, -4);
    const Vec3 ankles[2] = {lp.ankle, rp.ankle};
    // Low while a foot takes the weight, up in the flight between steps.
    const float bob = 5.0f + 2.5f * std::cos(2 * phase - 2 * pi * 3 / c * 2);
    p[Pelvis].move.z = -pelvisDropFor(p, ankles, bob);
    placeFoot(p, Side::Left, lp);
    placeFoot(p, Side::Right, rp);
    for (Side side : {Side::Left, Side::Right}) {
        const float s = side == Side::Left ? 1.0f : -1.0f;
        const float swing = s * std::cos(phase);
        setArm(p, side, {{0, 0, 0}, {12, 38 * swing - 5, 0}, 85 - 15 * swing, {0, 0, 0}, 70});
    }
    setWorldRotation(p, Head, rotationFromAngles(deg(0, 4, 0)));
    return p;
}

} // namespace

Pose breathingStance(float f, float loop) {
    // Whole breaths and one slow sway per loop, so the loop closes.
    const float breaths = std::max(1.0f, std::round(loop / 20.0f));
    const float breath = wave(f, loop / breaths);
    const float sway = wave(f, loop);
    Pose p;
    p[Pelvis].move = {0, 0.7f * sway, -0.6f};
    p[Pelvis].turn = radians({-1.2f * sway, 0, 0});
    bendSpine(p, {1.0f * sway, -1.2f * breath, 0});
    for (Side side : {Side::Left, Side::Right}) {
        ArmAngles arm = relaxedArm();
        arm.clavicle = {1.5f * breath, 0, 0};
        arm.shoulder.y += 2 * wave(f, loop, 0.2f);
        arm.fingers = 22 + 4 * wave(f, loop, 0.4f);
        setArm(p, side, arm);
    }
    turnHead(p, {0.8f * sway, 1.5f * wave(f, loop, 0.1f), 4 * wave(f, loop, 0.35f)});
    p[Jaw].turn = {0, 0.02f * std::max(0.0f, breath), 0};
    plantFeet(p);
    return p;
}

namespace {

Pose idlePose(float f) {
    return breathingStance(f, 40);
}

// The bump: the head snaps back, the figure recoils half a step with arms thrown up, shakes
// its head and settles; it then holds still until the game returns to idle.
Pose bumpPose(float f) {
    const Track recoil{{0, 0}, {2, 1}, {5, 0.8f}, {12, 0.25f}, {19, 0}};
    const Track headBack{{0, 0}, {1.5f, -26}, {4, -12}, {8, 4}, {12, 0}, {19, 0}};
    const Track shake{{0, 0}, {9, 0}, {11, 14}, {13, -12}, {15, 8}, {17, -3}, {19, 0}};
    const Track arms{{0, 0}, {2, 1}, {6, 0.7f}, {13, 0.1f}, {19, 0}};
    const Track step{{0, 0}, {2, 0}, {4, 1}, {14, 1}, {18, 0}};
    const float r = recoil(f), a = arms(f), st = step(f);
    Pose p;
    p[Pelvis].move = {-4.5f * r, 0, -0.6f - 3.5f * r};
    p[Pelvis].turn = radians({0, -5 * r, 0});
    bendSpine(p, {0, -12 * r, 0});
    turnHead(p, {0, headBack(f), shake(f)});
    p[Jaw].turn = radians({0, 12 * a, 0});
    for (Side side : {Side::Left, Side::Right}) {
        ArmAngles arm = relaxedArm();
        arm.shoulder = {7 + 35 * a, 2 - 60 * a, 0};
        arm.elbow = 12 + 70 * a;
        arm.wrist = {0, -20 * a, 0};
        arm.fingers = 22 - 22 * a;
        setArm(p, side, arm);
    }
    // The right foot steps back to catch the recoil, then returns.
    FootPlacement left = standingFoot(Side::Left), right = standingFoot(Side::Right);
    right.ankle.x -= 9 * st;
    right.ankle.z += 4 * std::sin(pi * std::clamp((f - 2) / 2, 0.0f, 1.0f)) +
                     4 * std::sin(pi * std::clamp((f - 14) / 4, 0.0f, 1.0f));
    placeFoot(p, Side::Left, left);
    placeFoot(p, Side::Right, right);
    return p;
}

} // namespace

SequenceSpec idleSequence() {
    return {"idle", 10, 41, {idlePose}};
}

SequenceSpec walkSequence() {
    return {"walk", walkFramesPerSecond, walkCycleFrames + 1, {walkPose}};
}

SequenceSpec runSequence() {
    return {"run", 30, 17, {runPose}};
}

// 26 frames at 20 per second: recovered after one second, then still for the rest of the
// game's bump hold (about 1.2 s), so the loop never shows the recoil twice.
SequenceSpec bumpSequence() {
    return {"bump", 20, 27, {bumpPose}};
}

} // namespace character
