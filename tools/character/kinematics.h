// Rotation helpers and two-bone inverse kinematics for posing the default character.
//
// Animations are authored partly as targets (where a foot or hand should be) and solved into the
// Euler turns the model file stores. The solvers read the current pose through forward kinematics,
// so the targets hold in the pose the renderer will compute.
#pragma once

#include "tools/character/skeleton.h"

namespace character {

inline constexpr float pi = 3.14159265358979f;
inline constexpr float degree = pi / 180.0f;
inline Vec3 deg(float x, float y, float z) {
    return {x * degree, y * degree, z * degree};
}

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float k);
Vec3& operator+=(Vec3& a, Vec3 b);
float length(Vec3 v);
Vec3 normalized(Vec3 v);
Vec3 cross(Vec3 a, Vec3 b);
Vec3 lerp(Vec3 a, Vec3 b, float t);

// A pure rotation (translation zero).
Mat3x4 rotationFromAngles(Vec3 turn);
// The Euler turn (x first, then y, then z) of a rotation; |y| <= pi/2.
Vec3 anglesFromRotation(const Mat3x4& rotation);
// Product and transpose of the 3x3 parts.
Mat3x4 rotate(const Mat3x4& a, const Mat3x4& b);
Mat3x4 transposed(const Mat3x4& rotation);
// The rotation whose columns are the given axes (translation zero).
Mat3x4 fromColumns(Vec3 x, Vec3 y, Vec3 z);
Vec3 apply(const Mat3x4& rotation, Vec3 v); // rotation only
Vec3 origin(const Mat3x4& transform);

// Which way the middle joint bends: a knee turns its lower bone backwards (+y turn), an elbow
// forwards (-y turn).
enum class Hinge { Knee, Elbow };

// Turns upper and lower so the end bone's origin reaches `target` (model space), bending the middle
// joint towards `pole`. When endRotation is given, the end bone gets that model-space rotation.
// Targets out of reach are approached along the same line with the limb almost straight.
void solveTwoBone(Pose& pose, int upper, int lower, int end, Hinge hinge, Vec3 target, Vec3 pole,
                  const Mat3x4* endRotation = nullptr);

// Gives a bone a model-space rotation, whatever its parents' turns.
void setWorldRotation(Pose& pose, int bone, const Mat3x4& rotation);

} // namespace character
