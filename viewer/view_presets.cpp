/*
 * Sets the camera to fixed angles or turns the light by a relative amount. applyView writes only
 * yaw and pitch and leaves the camera's other fields alone.
 */
#include "viewer/view_presets.h"

#include <algorithm>
#include <cmath>

namespace viewer {

void applyView(OrbitCamera& camera, View view) {
    switch (view) {
    case View::front:
        camera.yawDegrees = 0, camera.pitchDegrees = 0;
        break;
    case View::side:
        camera.yawDegrees = 90, camera.pitchDegrees = 0;
        break;
    case View::top:
        camera.yawDegrees = 0, camera.pitchDegrees = pitchLimit;
        break;
    case View::reset:
        camera.yawDegrees = defaultYaw, camera.pitchDegrees = defaultPitch;
        break;
    }
}

void turnLight(LightAngles& light, float yawDegrees, float pitchDegrees) {
    // fmod leaves a value strictly between -360 and 360, so one correction is enough: 170 + 30 =
    // 200 becomes -160.
    float yaw = std::fmod(light.yawDegrees + yawDegrees, 360.0f);
    if (yaw > 180.0f) yaw -= 360.0f;
    if (yaw <= -180.0f) yaw += 360.0f;
    light.yawDegrees = yaw;
    light.pitchDegrees = std::clamp(light.pitchDegrees + pitchDegrees, -90.0f, 90.0f);
}

} // namespace viewer
