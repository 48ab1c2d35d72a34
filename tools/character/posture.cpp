// Stance, arm and foot helpers for the character's poses.
#include "tools/character/posture.h"

#include <cmath>

namespace character {

namespace {
Vec3 radians(Vec3 d) {
    return d * degree;
}
} // namespace

// Overwrites the turns of all five arm bones but leaves their move offsets alone.
void setArm(Pose& pose, Side side, const ArmAngles& arm) {
    const ArmBones b = armBones(side);
    pose[b.clavicle].turn = radians(mirrorTurn(arm.clavicle, side));
    pose[b.upperArm].turn = radians(mirrorTurn(arm.shoulder, side));
    // A turn about y has the same sign on both sides, so the elbow needs no mirroring; the minus
    // swings the hanging forearm forwards.
    pose[b.forearm].turn = {0, -arm.elbow * degree, 0};
    pose[b.hand].turn = radians(mirrorTurn(arm.wrist, side));
    curlFingers(pose, side, arm.fingers);
}

ArmAngles relaxedArm() {
    return {{0, 0, 0}, {7, 2, 0}, 12, {0, 0, 0}, 22};
}

Mat3x4 handFacing(Side side, Vec3 fingersDir, Vec3 palmDir) {
    // In the hand's own axes the fingers point along -z and the palm faces the body: -y on the
    // left hand, +y on the right.
    const Vec3 z = normalized(fingersDir) * -1.0f;
    // Removes the part of palmDir that lies along the fingers, so palmDir need not be exactly
    // perpendicular, but it must not be parallel to them.
    const Vec3 y = normalized(palmDir - z * dot(palmDir, z)) * (side == Side::Left ? -1.0f : 1.0f);
    // The cross product completes a right-handed frame. For the left hand, fingers (0, 0, -1) and
    // palm (0, -1, 0) give the identity, which is the rest rotation.
    return fromColumns(cross(y, z), y, z);
}

void curlFingers(Pose& pose, Side side, float degrees) {
    // The palm faces the body: curling turns the fingers towards the middle.
    const float sign = side == Side::Left ? -1.0f : 1.0f;
    // Replaces the previous curl instead of adding to it.
    pose[armBones(side).fingers].turn = {sign * degrees * degree, 0, 0};
}

void reachHand(Pose& pose, Side side, Vec3 target, Vec3 pole, float fingers,
               const Mat3x4* handRotation) {
    const ArmBones b = armBones(side);
    solveTwoBone(pose, b.upperArm, b.forearm, b.hand, Hinge::Elbow, target, pole, handRotation);
    curlFingers(pose, side, fingers);
}

Mat3x4 blendRotation(const Mat3x4& a, const Mat3x4& b, float t) {
    Quat qa, qb, q;
    anglesToQuat(anglesFromRotation(a), qa);
    anglesToQuat(anglesFromRotation(b), qb);
    quatSlerp(qa, qb, t, q);
    // Brings the blend back to unit length, since a quaternion of another length does not stand
    // for a pure rotation.
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / len, q.y / len, q.z / len, q.w / len};
    Mat3x4 m;
    quatToMatrix(q, m);
    return m;
}

void reachFromStance(Pose& pose, Side side, float amount, Vec3 target, Vec3 pole, float fingers,
                     const Mat3x4* handRotation) {
    // Leaves the pose exactly as it was, without running the solver. Amounts above 1 are not
    // clamped here and would overshoot the target.
    if (amount <= 0) return;
    const ArmBones b = armBones(side);
    // Taken before anything is written, because the blend starts from the arm as the pose has it
    // now.
    const Transforms world = forwardKinematics(pose);
    const Vec3 wrist = origin(world[b.hand]);
    // Where the elbow points now: away from the line from shoulder to wrist.
    const Vec3 shoulder = origin(world[b.upperArm]);
    const Vec3 elbow = origin(world[b.forearm]);
    const Vec3 line = normalized(wrist - shoulder);
    Vec3 restPole = elbow - shoulder;
    // Keeps only the part perpendicular to the shoulder-wrist line, which is the way the elbow
    // sticks out.
    restPole = restPole - line * dot(restPole, line);
    // A straight arm has no elbow direction, so backwards is used instead of normalizing a nearly
    // zero vector.
    if (length(restPole) < 1e-3f) restPole = {-1, 0, 0};
    // Both poles are made unit length first, so that amount alone sets their weights.
    const Vec3 blendedPole = lerp(normalized(restPole), normalized(pole), amount);
    // The stored turn is negative on the left and positive on the right; its size is the curl in
    // degrees on both. From 22 towards 40, an amount of 0.5 gives 31.
    const float curl = std::abs(pose[b.fingers].turn.x) / degree;
    if (handRotation) {
        const Mat3x4 hand = blendRotation(world[b.hand], *handRotation, amount);
        reachHand(pose, side, lerp(wrist, target, amount), blendedPole,
                  curl + (fingers - curl) * amount, &hand);
    } else {
        reachHand(pose, side, lerp(wrist, target, amount), blendedPole,
                  curl + (fingers - curl) * amount, nullptr);
    }
}

FootPlacement standingFoot(Side side) {
    const float s = side == Side::Left ? 1.0f : -1.0f;
    // The ankle stands at z -34, six units above the ground, and the yaw's sign turns each foot
    // outwards.
    return {{0.5f, s * 8.0f, groundZ + ankleHeight}, s * 6.0f, 0, 0};
}

Vec3 ankleForBall(Vec3 ball, float yawDeg, float pitchDeg) {
    const Mat3x4 r = rotationFromAngles(deg(0, pitchDeg, yawDeg));
    // With no turn or pitch, a ball at (9, 0, -37) puts the ankle at (0, 0, -34).
    return ball - apply(r, ballOffset);
}

void placeFoot(Pose& pose, Side side, const FootPlacement& foot) {
    const LegBones b = legBones(side);
    const Mat3x4 rot = rotationFromAngles(deg(0, foot.pitch, foot.yaw));
    // The knee points the way the foot does, a little outwards.
    const float s = side == Side::Left ? 1.0f : -1.0f;
    const Vec3 pole = apply(rot, Vec3{1, 0.15f * s, 0});
    // The leg is solved from the pose's current pelvis, so move or turn the pelvis before placing
    // a foot.
    solveTwoBone(pose, b.thigh, b.shin, b.foot, Hinge::Knee, foot.ankle, pole, &rot);
    pose[b.toe].turn = {0, -foot.toe * degree, 0};
}

Pose stance(float pelvisDrop) {
    Pose p;
    // Set before the feet are placed: the ankle targets stay fixed in model space, so the knees
    // take up the drop.
    p[Pelvis].move = {0, 0, -pelvisDrop};
    for (Side side : {Side::Left, Side::Right}) {
        setArm(p, side, relaxedArm());
        placeFoot(p, side, standingFoot(side));
    }
    return p;
}

void bendSpine(Pose& pose, Vec3 d) {
    // Adds to turns already in the pose, so repeated calls build up; a bend of 10 degrees gives
    // the spine 4 and the chest 6.
    pose[Spine].turn += radians(d * 0.4f);
    pose[Chest].turn += radians(d * 0.6f);
}

void turnHead(Pose& pose, Vec3 d) {
    pose[Neck].turn += radians(d * 0.3f);
    pose[Head].turn += radians(d * 0.7f);
}

} // namespace character

namespace character {
void plantFeet(Pose& pose) {
    // Replaces whatever the legs and toes were doing with the standing placement.
    for (Side side : {Side::Left, Side::Right}) placeFoot(pose, side, standingFoot(side));
}
} // namespace character
