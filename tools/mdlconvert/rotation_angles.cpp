// Rotation matrix to the pose's angle triple and back.
#include "tools/mdlconvert/rotation_angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mdlconvert {

namespace {

constexpr double turn = 2 * std::numbers::pi;

// value plus the whole turns that bring it nearest to target.
double nearestTurn(double value, double target) {
    return value + std::round((target - value) / turn) * turn;
}

double distance(const Angles& a, const Angles& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

} // namespace

Angles anglesFromRotation(const Rotation& r, const Angles& near) {
    const double sinY = std::clamp(-r[2][0], -1.0, 1.0);
    double x, y = std::asin(sinY), z;
    if (std::fabs(sinY) < 1 - 1e-12) {
        x = std::atan2(r[2][1], r[2][2]);
        z = std::atan2(r[1][0], r[0][0]);
    } else {
        // Gimbal lock: only x - z (y = +90 degrees) or x + z (y = -90) is fixed; keep z as near.
        z = near[2];
        const double fixed =
            sinY > 0 ? std::atan2(r[0][1], r[1][1]) : std::atan2(-r[0][1], r[1][1]);
        x = sinY > 0 ? fixed + z : fixed - z;
    }
    Angles best{};
    double bestDistance = INFINITY;
    for (const Angles& candidate :
         {Angles{x, y, z},
          Angles{x + std::numbers::pi, std::numbers::pi - y, z + std::numbers::pi}}) {
        const Angles a{nearestTurn(candidate[0], near[0]), nearestTurn(candidate[1], near[1]),
                       nearestTurn(candidate[2], near[2])};
        if (const double d = distance(a, near); d < bestDistance) {
            bestDistance = d;
            best = a;
        }
    }
    return best;
}

Rotation rotationFromAngles(const Angles& a) {
    const double sx = std::sin(a[0]), cx = std::cos(a[0]), sy = std::sin(a[1]), cy = std::cos(a[1]),
                 sz = std::sin(a[2]), cz = std::cos(a[2]);
    return {{{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
             {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
             {-sy, cy * sx, cy * cx}}};
}

} // namespace mdlconvert
