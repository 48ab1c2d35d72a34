// 4x4 matrices (row-major, double) for the import: products, the inverse of an affine matrix,
// translation-rotation-scale, the rotation part, and the turn from glTF's axes into the model's.
#pragma once

#include "studio/math.h"
#include "tools/mdlconvert/rotation_angles.h"

#include <string>

namespace mdlconvert::importing {

struct M4 {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

M4 operator*(const M4& a, const M4& b);

// Inverse of an affine matrix (last row 0 0 0 1); a singular one fails, naming `what`.
M4 inverse(const M4& a, const std::string& what);

// Translation * rotation (a quaternion x y z w, normalised here) * scale.
M4 fromTrs(const double t[3], const double q[4], const double s[3]);

// The rotation part with any scale taken out (columns made orthonormal).
Rotation rotationOf(const M4& a);

M4 rigid(const Rotation& r, const double t[3]);

// glTF's space into the model's: the inverse of the export's root turn.
M4 gltfToModel();

Vec3 applyPoint(const M4& a, const double v[3]);

} // namespace mdlconvert::importing
