// The viewer's orbit camera: it circles a target point at a distance, turned by yaw about the
// world's up axis and by pitch above the floor. Pure arithmetic; scene_draw.cpp hands the result to
// gluLookAt and gluPerspective.
//
// The model stands as the games stand it: its +z turned to the world's up (y), so a model point
// (x, y, z) sits at world (x, z, -y). Yaw 0 looks at the model's front (+x), from the +x side.
#pragma once

#include "studio/math.h"
#include "viewer/model_survey.h"

namespace viewer {

inline constexpr float defaultYaw = 30.0f, defaultPitch = 15.0f;
inline constexpr float pitchLimit = 89.0f;

struct OrbitCamera {
    float yawDegrees = defaultYaw;
    float pitchDegrees = defaultPitch;
    float distance = 1.0f;
    Vec3 target;              // world point the camera looks at
    float fovDegrees = 40.0f; // vertical field of view
    float sceneRadius = 1.0f; // size of what is shown; sets the clip planes and zoom limits
};

Vec3 modelToWorld(const Vec3& p);
Bounds worldBounds(const Bounds& modelBounds);

// A camera at the given angles that shows the whole bounding sphere of `world` in a viewport of
// the given aspect (width / height).
OrbitCamera frameBounds(const Bounds& world, float yawDegrees, float pitchDegrees, float aspect,
                        float fovDegrees = 40.0f);

Vec3 eyePosition(const OrbitCamera& camera);

// Mouse steps: a drag of (dx, dy) pixels turns by 0.4 degrees a pixel (pitch held within the
// limit); zoom multiplies the distance by 1.1 a step (positive steps move closer), within a range
// around the scene; pan moves the target across the view by the pixels dragged in a viewport of
// the given height.
void orbit(OrbitCamera& camera, float dx, float dy);
void zoom(OrbitCamera& camera, float steps);
void pan(OrbitCamera& camera, float dx, float dy, int viewportHeight);

struct ClipPlanes {
    double nearZ, farZ;
};
// Near and far planes enclosing the scene sphere around the target from the current distance.
ClipPlanes clipPlanes(const OrbitCamera& camera);

} // namespace viewer
