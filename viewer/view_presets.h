// The window's one-key views and the light turned by keys or a drag: camera angles for the front,
// side and top views, the light's angles after a turn, and the backgrounds the window cycles
// through. Pure values; the window frames the model again after a view key.
#pragma once

#include "viewer/orbit_camera.h"
#include "viewer/pose_options.h"

#include <array>

namespace viewer {

enum class View { front, side, top, reset };

// Sets the camera's angles for the view (front: looking at the model's +x face; side: its left,
// +y; top: from straight above within the pitch limit; reset: the opening angles).
void applyView(OrbitCamera& camera, View view);

// Turns the light by degrees of yaw and pitch; pitch is held within -90..90, yaw kept in
// (-180, 180].
void turnLight(LightAngles& light, float yawDegrees, float pitchDegrees);
// Degrees a light key turns.
inline constexpr float lightKeyStep = 15.0f;

// The window's backgrounds, the first the opening one.
inline constexpr std::array<std::array<float, 3>, 4> backgrounds = {{
    {0.16f, 0.18f, 0.22f}, // slate
    {0.0f, 0.0f, 0.0f},    // black
    {0.5f, 0.5f, 0.5f},    // grey
    {1.0f, 1.0f, 1.0f},    // white
}};

} // namespace viewer
