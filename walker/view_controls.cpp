/*
 * Does the angle arithmetic in double and stores floats. Both functions change only the camera
 * passed in, so redrawing is the caller's job.
 */
#include "walker/view_controls.h"

#include <numbers>

namespace {
constexpr double degree = std::numbers::pi / 180.0;
constexpr double quarterPi = std::numbers::pi / 4.0;
} // namespace

void applyDragLook(CameraState& cam, int dx, int dy) {
    if (dy > 0) {
        cam.pitch = float(double(cam.pitch) - double(dy) * degree);
        // Clamps after the step: from pitch 0, a drag of 60 pixels down reaches -60 degrees and is
        // stored as -45.
        if (cam.pitch < -quarterPi) cam.pitch = -pitchLimit;
    } else if (dy < 0) {
        cam.pitch = float(double(cam.pitch) + -double(dy) * degree);
        if (cam.pitch > quarterPi) cam.pitch = pitchLimit;
    }
    if (dx > 0)
        cam.yaw = float(double(cam.yaw) - double(dx) * degree);
    else if (dx < 0)
        cam.yaw = float(double(cam.yaw) + -double(dx) * degree);
}

bool stepFieldOfView(CameraState& cam, bool wider) {
    if (wider) {
        // Tested before the step, so 129 still becomes 130 and the next call is refused.
        if (!(cam.fovDegrees < maxFovDegrees)) return false;
        cam.fovDegrees = float(double(cam.fovDegrees) + 1.0);
    } else {
        if (!(cam.fovDegrees > minFovDegrees)) return false;
        cam.fovDegrees = float(double(cam.fovDegrees) - 1.0);
    }
    return true;
}
