/*
 * Turns yaw, pitch, distance and target into the eye point and clip planes of a view, and applies
 * mouse steps to them. Model bounds pass through worldBounds before frameBounds, which sets the
 * distance and the sceneRadius that zoom and clipPlanes later scale by. Angles are stored in
 * degrees and converted to radians where they are used.
 */
#include "viewer/orbit_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace viewer {

namespace {
constexpr float radiansPerDegree = std::numbers::pi_v<float> / 180.0f;
}

Vec3 modelToWorld(const Vec3& p) {
    return {p.x, p.z, -p.y};
}

Bounds worldBounds(const Bounds& modelBounds) {
    Bounds world;
    if (modelBounds.empty) return world;
    // The turn maps axes onto axes, so two opposite corners are enough. Negating y makes the min
    // corner give the larger world z, which is why both go through add.
    world.add(modelToWorld(modelBounds.min));
    world.add(modelToWorld(modelBounds.max));
    return world;
}

OrbitCamera frameBounds(const Bounds& world, float yawDegrees, float pitchDegrees, float aspect,
                        float fovDegrees) {
    OrbitCamera camera;
    camera.yawDegrees = yawDegrees;
    camera.pitchDegrees = std::clamp(pitchDegrees, -pitchLimit, pitchLimit);
    camera.fovDegrees = fovDegrees;
    camera.target = world.empty ? Vec3{} : world.centre();
    // Empty or single-point bounds count as radius 1, so the distance and the zoom limits stay
    // above zero.
    const float radius = world.empty || world.radius() <= 0.0f ? 1.0f : world.radius();
    camera.sceneRadius = radius;
    // The narrower of the two fields of view must hold the sphere.
    const float halfY = fovDegrees * radiansPerDegree / 2;
    // With radius 1 and 40 degrees, aspect 1 gives 1 / sin 20 * 1.05, about 3.07; aspect 0.5
    // narrows halfX to 10.3 degrees and the distance grows to about 5.87.
    const float halfX = std::atan(std::tan(halfY) * std::max(aspect, 1e-3f));
    camera.distance = radius / std::sin(std::min(halfX, halfY)) * 1.05f;
    return camera;
}

Vec3 eyePosition(const OrbitCamera& c) {
    const float yaw = c.yawDegrees * radiansPerDegree, pitch = c.pitchDegrees * radiansPerDegree;
    // Yaw 90 at pitch 0 puts the eye on the world's -z side, which is the model's +y.
    return {c.target.x + c.distance * std::cos(pitch) * std::cos(yaw),
            c.target.y + c.distance * std::sin(pitch),
            c.target.z - c.distance * std::cos(pitch) * std::sin(yaw)};
}

void orbit(OrbitCamera& c, float dx, float dy) {
    c.yawDegrees = std::fmod(c.yawDegrees - dx * 0.4f, 360.0f);
    c.pitchDegrees = std::clamp(c.pitchDegrees + dy * 0.4f, -pitchLimit, pitchLimit);
}

void zoom(OrbitCamera& c, float steps) {
    const float nearest = c.sceneRadius * 0.05f, farthest = c.sceneRadius * 50.0f;
    c.distance = std::clamp(c.distance * std::pow(1.1f, -steps), nearest, farthest);
}

void pan(OrbitCamera& c, float dx, float dy, int viewportHeight) {
    // World units per pixel at the target's depth.
    const float halfY = c.fovDegrees * radiansPerDegree / 2;
    // At distance 10 and 40 degrees the view is about 7.28 units high, so 728 pixels give 0.01 a
    // pixel.
    const float perPixel = 2 * c.distance * std::tan(halfY) / float(std::max(viewportHeight, 1));
    const float yaw = c.yawDegrees * radiansPerDegree, pitch = c.pitchDegrees * radiansPerDegree;
    // Camera right and up vectors.
    const Vec3 right{-std::sin(yaw), 0, -std::cos(yaw)};
    const Vec3 up{-std::sin(pitch) * std::cos(yaw), std::cos(pitch),
                  std::sin(pitch) * std::sin(yaw)};
    // The target moves against the drag, so the scene follows the pointer; dy counts downwards,
    // hence its opposite sign.
    c.target.x += (-dx * right.x + dy * up.x) * perPixel;
    c.target.y += (-dx * right.y + dy * up.y) * perPixel;
    c.target.z += (-dx * right.z + dy * up.z) * perPixel;
}

ClipPlanes clipPlanes(const OrbitCamera& c) {
    const double reach = double(c.sceneRadius) * 3.0; // the floor grid reaches past the model
    const double farZ = double(c.distance) + reach;
    // Close in, distance minus reach can fall below zero: distance 2 and radius 1 give far 5 and
    // near 0.005. The 1:1000 floor keeps near positive and limits the loss of depth precision.
    const double nearZ = std::max(double(c.distance) - reach, farZ / 1000.0);
    return {nearZ, farZ};
}

} // namespace viewer
