// The orbit camera: framing keeps the whole model in view at any angle and aspect, the eye sits
// where yaw and pitch say, and the mouse steps keep their limits.
#include "viewer/orbit_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace viewer;

constexpr float degrees = std::numbers::pi_v<float> / 180.0f;

Vec3 minus(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 unit(Vec3 v) {
    const float l = std::sqrt(dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

// Where a world point lands in normalised device x, y (inside the view: both within -1..1), with
// the look-at and perspective the scene gives GL.
std::pair<float, float> project(const OrbitCamera& c, float aspect, const Vec3& p) {
    const Vec3 eye = eyePosition(c);
    const Vec3 f = unit(minus(c.target, eye));
    const Vec3 s = unit(cross(f, {0, 1, 0}));
    const Vec3 u = cross(s, f);
    const Vec3 d = minus(p, eye);
    const float depth = dot(d, f);
    const float t = std::tan(c.fovDegrees * degrees / 2);
    return {dot(d, s) / depth / (t * aspect), dot(d, u) / depth / t};
}

TEST(OrbitCamera, FramingKeepsEveryCornerInView) {
    Bounds model;
    model.add(Vec3{-10, -4, 0});
    model.add(Vec3{30, 4, 72}); // a tall figure, off centre
    const Bounds world = worldBounds(model);
    EXPECT_FLOAT_EQ(world.max.y, 72.0f); // model z is the world's up
    EXPECT_FLOAT_EQ(world.min.z, -4.0f);
    for (float aspect : {4.0f / 3.0f, 0.5f, 3.0f})
        for (float yaw : {0.0f, 90.0f, 215.0f})
            for (float pitch : {-89.0f, 0.0f, 15.0f, 89.0f}) {
                const OrbitCamera c = frameBounds(world, yaw, pitch, aspect);
                const ClipPlanes clip = clipPlanes(c);
                for (int corner = 0; corner < 8; ++corner) {
                    const Vec3 p{corner & 1 ? world.max.x : world.min.x,
                                 corner & 2 ? world.max.y : world.min.y,
                                 corner & 4 ? world.max.z : world.min.z};
                    const auto [x, y] = project(c, aspect, p);
                    EXPECT_LT(std::fabs(x), 1.0f) << aspect << " " << yaw << " " << pitch;
                    EXPECT_LT(std::fabs(y), 1.0f) << aspect << " " << yaw << " " << pitch;
                    const float depth =
                        std::sqrt(dot(minus(p, eyePosition(c)), minus(p, eyePosition(c))));
                    EXPECT_GT(depth, clip.nearZ);
                    EXPECT_LT(depth, clip.farZ);
                }
            }
}

TEST(OrbitCamera, EyeAnglesAndMouseLimits) {
    OrbitCamera c;
    c.distance = 10, c.yawDegrees = 0, c.pitchDegrees = 0, c.sceneRadius = 5;
    Vec3 eye = eyePosition(c);
    EXPECT_NEAR(eye.x, 10, 1e-5); // yaw 0: in front of the model, which faces +x
    c.yawDegrees = 90;
    eye = eyePosition(c);
    EXPECT_NEAR(eye.z, -10, 1e-5);
    EXPECT_NEAR(eye.x, 0, 1e-5);
    c.yawDegrees = 0, c.pitchDegrees = 30;
    EXPECT_NEAR(eyePosition(c).y, 5, 1e-5);

    orbit(c, 0, 1000);
    EXPECT_FLOAT_EQ(c.pitchDegrees, pitchLimit);
    orbit(c, 0, -10000);
    EXPECT_FLOAT_EQ(c.pitchDegrees, -pitchLimit);
    orbit(c, 100, 0); // dragging right turns the view left about the model
    EXPECT_FLOAT_EQ(c.yawDegrees, -40.0f);

    for (int i = 0; i < 200; ++i) zoom(c, +1);
    EXPECT_FLOAT_EQ(c.distance, 0.25f);
    for (int i = 0; i < 200; ++i) zoom(c, -1);
    EXPECT_FLOAT_EQ(c.distance, 250.0f);

    // Panning moves the target across the view, never along it.
    c.distance = 10, c.yawDegrees = 30, c.pitchDegrees = 20;
    const Vec3 before = c.target;
    const Vec3 forward = unit(minus(c.target, eyePosition(c)));
    pan(c, 40, -25, 600);
    const Vec3 moved = minus(c.target, before);
    EXPECT_GT(std::sqrt(dot(moved, moved)), 0.1f);
    EXPECT_NEAR(dot(moved, forward), 0.0f, 1e-5);
}

} // namespace
