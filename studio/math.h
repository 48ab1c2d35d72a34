// Vector, quaternion and 3x4 matrix math for the studio model.
//
// Plain value types with the exact memory layouts the model code shares (Vec3: x y z; Quat: x y z
// w, scalar last; Mat3x4: three rows of four floats, rotation in columns 0-2, translation in column
// 3), and the small operations the pose, lighting and drawing code is built from. No state, no
// allocation, no failure paths. Where a routine has an out argument, it must be distinct from the
// inputs.
#pragma once

#include <cmath>
#include <numbers>

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

// M[r][c]; element at position 4r + c.
struct Mat3x4 {
    float m[3][4] = {};
};

static_assert(sizeof(Vec3) == 12 && sizeof(Quat) == 16 && sizeof(Mat3x4) == 48);

// True when no component differs by more than 0.001 (a difference of exactly 0.001 counts as
// equal). Inline and without branches: the keyframe conversion asks it for every frame of every
// bone, in a loop the compiler vectorises.
inline bool vec3NearlyEqual(const Vec3& a, const Vec3& b) {
    return !((std::fabs(a.x - b.x) > 0.001f) | (std::fabs(a.y - b.y) > 0.001f) |
             (std::fabs(a.z - b.z) > 0.001f));
}

// Right-handed cross product a x b.
void crossProduct(const Vec3& a, const Vec3& b, Vec3& out);

// Scales v to unit length and returns its length before; a zero vector stays zero and gives 0.
float normalizeVec3(Vec3& v);

// out = A * B (B applied first). out must not alias A or B.
void concatTransforms(const Mat3x4& a, const Mat3x4& b, Mat3x4& out);

// out = transpose(R) * v, R the 3x3 part of m; the translation is ignored.
void rotateByInverse(const Vec3& v, const Mat3x4& m, Vec3& out);

// out = R * v + t. Inline: the mesh code runs it for every vertex of every draw.
inline void transformPoint(const Vec3& v, const Mat3x4& m, Vec3& out) {
    out.x = m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z + m.m[0][3];
    out.y = m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z + m.m[1][3];
    out.z = m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z + m.m[2][3];
}

// Euler angles in radians (x applied first, then y, then z: Rz * Ry * Rx) to a unit quaternion.
void anglesToQuat(const Vec3& angles, Quat& out);

// anglesToQuat in two steps, for callers that convert many triples sharing angles: the sine and
// cosine of each half angle, then their products.
struct HalfAngle {
    float sin, cos;
};
inline HalfAngle halfAngle(float angle) {
    return {std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
}
inline void quatFromHalfAngles(const HalfAngle& x, const HalfAngle& y, const HalfAngle& z,
                               Quat& q) {
    const float sx = x.sin, cx = x.cos, sy = y.sin, cy = y.cos, sz = z.sin, cz = z.cos;
    q.x = sx * cy * cz - cx * sy * sz;
    q.y = cx * sy * cz + sx * cy * sz;
    q.z = cx * cy * sz - sx * sy * cz;
    q.w = cx * cy * cz + sx * sy * sz;
}

// Writes the rotation of q into columns 0-2 of m; column 3 is left as it was.
void quatToMatrix(const Quat& q, Mat3x4& m);

// Spherical interpolation from p (t = 0) to q (t = 1). When -q is closer to p than q is, q is
// negated in place first, so the caller's quaternion may change. The result is not renormalised.
void quatSlerp(const Quat& p, Quat& q, float t, Quat& out);

inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Radians to the degrees the GL rotations take, computed in double and stored as float.
inline float toDegrees(float radians) {
    return static_cast<float>(double(radians) * 180.0 / std::numbers::pi);
}
