// Rotation conversions and the two-bone solver used by the character's animations.
#include "tools/character/kinematics.h"

#include <algorithm>
#include <cmath>

namespace character {

// Supplies the vector and rotation arithmetic for posing, and two ways to write a pose:
// setWorldRotation() aims one bone, and solveTwoBone() bends a limb until its end meets a target.
// A pose holds turns relative to the parent, so both take the parent's current world rotation out
// of the wanted one before converting it to angles in radians. Parents must therefore be posed
// before their children.
Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
Vec3& operator+=(Vec3& a, Vec3 b) {
    return a = a + b;
}
float length(Vec3 v) {
    return std::sqrt(dot(v, v));
}
Vec3 normalized(Vec3 v) {
    const float len = length(v);
    // The result has length one or zero, which lets callers detect a degenerate direction by
    // testing for a length below 0.5.
    return len > 1e-9f ? v * (1.0f / len) : Vec3{};
}
Vec3 cross(Vec3 a, Vec3 b) {
    Vec3 out;
    crossProduct(a, b, out);
    return out;
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

Mat3x4 rotationFromAngles(Vec3 turn) {
    Quat q;
    anglesToQuat(turn, q);
    Mat3x4 m;
    quatToMatrix(q, m);
    return m;
}

Vec3 anglesFromRotation(const Mat3x4& r) {
    // Rounding can push the matrix entry just past 1, where asin would return NaN.
    const float sy = std::clamp(-r.m[2][0], -1.0f, 1.0f);
    const float y = std::asin(sy);
    // Within about a quarter of a degree of straight up or down, x and z turn about the same axis
    // and only their combination can be recovered.
    if (std::abs(sy) > 0.99999f) // gimbal lock: put the whole turn about z
        return {0.0f, y, std::atan2(-r.m[0][1], r.m[1][1])};
    return {std::atan2(r.m[2][1], r.m[2][2]), y, std::atan2(r.m[1][0], r.m[0][0])};
}

Mat3x4 rotate(const Mat3x4& a, const Mat3x4& b) {
    Mat3x4 out;
    // Only the rotation part is multiplied; the translation column is not computed.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    return out;
}

// For a pure rotation the transpose is also the inverse, which is how the callers below use it.
Mat3x4 transposed(const Mat3x4& r) {
    Mat3x4 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] = r.m[j][i];
    return out;
}

Vec3 apply(const Mat3x4& r, Vec3 v) {
    return {r.m[0][0] * v.x + r.m[0][1] * v.y + r.m[0][2] * v.z,
            r.m[1][0] * v.x + r.m[1][1] * v.y + r.m[1][2] * v.z,
            r.m[2][0] * v.x + r.m[2][1] * v.y + r.m[2][2] * v.z};
}

Vec3 origin(const Mat3x4& t) {
    return {t.m[0][3], t.m[1][3], t.m[2][3]};
}

Mat3x4 fromColumns(Vec3 x, Vec3 y, Vec3 z) {
    Mat3x4 m;
    const Vec3 cols[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = cols[c].x;
        m.m[1][c] = cols[c].y;
        m.m[2][c] = cols[c].z;
    }
    return m;
}

namespace {

// The part of v across the unit direction axis, normalised; zero when v lies along it.
Vec3 across(Vec3 v, Vec3 axis) {
    return normalized(v - axis * dot(v, axis));
}

} // namespace

void setWorldRotation(Pose& pose, int bone, const Mat3x4& rotation) {
    const int parent = skeleton()[std::size_t(bone)].parent;
    if (parent < 0) {
        pose[bone].turn = anglesFromRotation(rotation);
        return;
    }
    const Transforms world = forwardKinematics(pose);
    // World rotation is parent times local, so local is the inverse of the parent times world.
    pose[bone].turn = anglesFromRotation(rotate(transposed(world[std::size_t(parent)]), rotation));
}

void solveTwoBone(Pose& pose, int upper, int lower, int end, Hinge hinge, Vec3 target, Vec3 pole,
                  const Mat3x4* endRotation) {
    const auto& bones = skeleton();
    // A bone's length is the offset of its child, so lower must hang from upper and end from
    // lower.
    const float l1 = length(bones[std::size_t(lower)].offset);
    const float l2 = length(bones[std::size_t(end)].offset);
    const Transforms world = forwardKinematics(pose);
    const Mat3x4& parent = world[std::size_t(bones[std::size_t(upper)].parent)];
    const Vec3 root = origin(world[std::size_t(upper)]);

    Vec3 d = target - root;
    float reach = length(d);
    const Vec3 dir = reach > 1e-6f ? d * (1.0f / reach) : Vec3{0, 0, -1};
    // Keeps the triangle solvable. With two bones of length 10, reach stays between 0.01 and
    // 19.99, and a target further away is only pointed at.
    reach = std::clamp(reach, std::abs(l1 - l2) + 0.01f, (l1 + l2) * 0.9995f);
    Vec3 side = across(pole, dir);
    // A pole in line with the target gives no bending side, so forward is tried instead.
    if (length(side) < 0.5f) side = across(Vec3{1, 0, 0}, dir);

    // Law of cosines for the angle at the root. Bones of 10 and a reach of 10 give 0.5, or 60
    // degrees, and a bend of 120 degrees at the joint.
    const float cosA =
        std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach), -1.f, 1.f);
    const float sinA = std::sqrt(1 - cosA * cosA);
    const Vec3 middle = root + (dir * cosA + side * sinA) * l1;
    const Vec3 e1 = normalized(middle - root);
    const Vec3 e2 = normalized(root + dir * reach - middle);
    const float bend = std::acos(std::clamp(dot(e1, e2), -1.0f, 1.0f));

    // A knee's lower bone swings towards local -x, an elbow's towards local +x.
    const float sign = hinge == Hinge::Knee ? 1.0f : -1.0f;
    Vec3 x = across(e2, e1) * -sign;
    // A straight limb has no bend to take the axis from, so the bending side supplies it.
    if (length(x) < 0.5f) x = across(side, e1) * sign;
    // Limb bones run along their local -z.
    const Vec3 z = e1 * -1.0f;
    const Vec3 y = cross(z, x);
    const Mat3x4 upperWorld = fromColumns(x, y, z);

    pose[upper].turn = anglesFromRotation(rotate(transposed(parent), upperWorld));
    // The joint turns about local y alone, since upperWorld already lines that axis up with the
    // bending plane.
    pose[lower].turn = {0.0f, sign * bend, 0.0f};
    if (endRotation) {
        // Built from the turns just stored, as world still holds the limb's old pose. Without an
        // end rotation, the end bone keeps its turn relative to the lower bone.
        const Mat3x4 lowerWorld = rotate(upperWorld, rotationFromAngles(pose[lower].turn));
        pose[end].turn = anglesFromRotation(rotate(transposed(lowerWorld), *endRotation));
    }
}

} // namespace character
