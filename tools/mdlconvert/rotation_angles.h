// The rotation angles the pose turns back into quaternions (x first, then y, then z: Rz Ry Rx),
// from a rotation matrix, as the triple nearest to a given one among the equivalent triples.
#pragma once

#include <array>

namespace mdlconvert {

using Angles = std::array<double, 3>;
using Rotation = std::array<std::array<double, 3>, 3>; // row-major

// Angles (x, y, z) with Rz(z) Ry(y) Rx(x) = r, chosen among the two families of solutions and
// their whole turns as the one closest to `near`.
Angles anglesFromRotation(const Rotation& r, const Angles& near);

// The rotation matrix of angles (the inverse of the above).
Rotation rotationFromAngles(const Angles& a);

} // namespace mdlconvert
