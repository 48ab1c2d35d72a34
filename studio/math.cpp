/*
 * Composes bone matrices, turns directions into a bone's axes, and carries rotations from Euler
 * angles through quaternions to matrices. anglesToQuat makes the quaternions, quatSlerp blends two
 * of them, and quatToMatrix expands one into rotation columns. crossProduct, concatTransforms and
 * rotateByInverse write out while still reading their inputs, so aliasing would corrupt later
 * components.
 */
#include "studio/math.h"

#include <cmath>

void crossProduct(const Vec3& a, const Vec3& b, Vec3& out) {
    out.x = a.y * b.z - a.z * b.y;
    out.y = a.z * b.x - a.x * b.z;
    out.z = a.x * b.y - a.y * b.x;
}

float normalizeVec3(Vec3& v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Guards the divisions: for a bone exactly at placeOrigin, computeChromeAxes passes a zero
    // vector, its axes stay zero, and chromeTexel then gives 32.
    if (len == 0.0f) return 0.0f;
    v.x /= len;
    v.y /= len;
    v.z /= len;
    return len;
}

void concatTransforms(const Mat3x4& a, const Mat3x4& b, Mat3x4& out) {
    for (int r = 0; r < 3; ++r) {
        const float* ar = a.m[r];
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = ar[0] * b.m[0][c] + ar[1] * b.m[1][c] + ar[2] * b.m[2][c];
        out.m[r][3] = ar[0] * b.m[0][3] + ar[1] * b.m[1][3] + ar[2] * b.m[2][3] + ar[3];
    }
}

// Dots v with the columns of m, which undoes the rotation only while those columns are
// perpendicular unit vectors.
void rotateByInverse(const Vec3& v, const Mat3x4& m, Vec3& out) {
    out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0];
    out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1];
    out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2];
}

void anglesToQuat(const Vec3& a, Quat& q) {
    quatFromHalfAngles(halfAngle(a.x), halfAngle(a.y), halfAngle(a.z), q);
}

void quatToMatrix(const Quat& q, Mat3x4& m) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m.m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m.m[0][1] = 2.0f * x * y - 2.0f * w * z;
    m.m[0][2] = 2.0f * x * z + 2.0f * w * y;
    m.m[1][0] = 2.0f * x * y + 2.0f * w * z;
    m.m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m.m[1][2] = 2.0f * y * z - 2.0f * w * x;
    m.m[2][0] = 2.0f * x * z - 2.0f * w * y;
    m.m[2][1] = 2.0f * y * z + 2.0f * w * x;
    m.m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

void quatSlerp(const Quat& p, Quat& q, float t, Quat& out) {
    float a = 0, b = 0;
    const float pc[4] = {p.x, p.y, p.z, p.w};
    const float qc[4] = {q.x, q.y, q.z, q.w};
    for (int i = 0; i < 4; ++i) {
        a += (pc[i] - qc[i]) * (pc[i] - qc[i]);
        b += (pc[i] + qc[i]) * (pc[i] + qc[i]);
    }
    // a and b are the squared distances from p to q and to -q. Both signs mean the same rotation,
    // so the nearer one gives the shorter arc.
    if (b < a) {
        q.x = -q.x;
        q.y = -q.y;
        q.z = -q.z;
        q.w = -q.w;
    }
    const float c = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    float sp, sq;
    // Nearly equal inputs would divide by a sine close to zero, so they are mixed linearly; this
    // also keeps a c rounded above 1 out of acos.
    if (1.0f - c > 1e-8f) {
        const float omega = std::acos(c);
        const float sinOmega = std::sin(omega);
        sp = std::sin((1.0f - t) * omega) / sinOmega;
        sq = std::sin(t * omega) / sinOmega;
    } else {
        sp = 1.0f - t;
        sq = t;
    }
    out.x = sp * p.x + sq * q.x;
    out.y = sp * p.y + sq * q.y;
    out.z = sp * p.z + sq * q.z;
    out.w = sp * p.w + sq * q.w;
}
