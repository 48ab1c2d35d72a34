// Overview values that do not need a GL context.
#include "mazetwin/overview_geometry.h"

#include <cmath>
#include <numbers>

float overviewEyeHeight(bool overviewClose) {
    return overviewClose ? 2.0f : 20.0f;
}

ViewCone viewCone(float aspect, float fovDegrees) {
    ViewCone cone;
    // The horizontal half-angle of a view with this vertical field of view and aspect; a square
    // view gives half the field of view, and no aspect opens the cone to 90 degrees or more.
    const double halfFov = double(fovDegrees) * 0.5 * std::numbers::pi / 180.0;
    cone.halfAngle = static_cast<float>(std::atan(double(aspect) * std::tan(halfFov)));
    const float c = 5.0f * std::cos(cone.halfAngle);
    const float s = 5.0f * std::sin(cone.halfAngle);
    cone.corners[0] = {0.0f, 0.0f, 0.0f};
    cone.corners[1] = {c, 0.0f, -s};
    cone.corners[2] = {c, 0.0f, s};
    return cone;
}

float windowAspect(int width, int height) {
    return static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
}
