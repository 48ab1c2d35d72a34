// Mouse look, the field-of-view keys and the compass angle: the arithmetic behind the handlers.
#include "walker/game_state.h"
#include "walker/view_controls.h"
#include "world/compass.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double degree = std::numbers::pi / 180.0;

TEST(DragLook, OneDegreePerPixelWithPitchClamp) {
    struct Case {
        const char* what;
        float yaw, pitch;
        int dx, dy;
        double yawAfter, pitchAfter; // radians
    };
    const Case cases[] = {
        {"10 px right lowers the yaw by 10 degrees", 0, 0, 10, 0, -10 * degree, 0},
        {"10 px left raises it", 0, 0, -10, 0, 10 * degree, 0},
        {"yaw is never clamped", 0, 0, -720, 0, 720 * degree, 0},
        {"60 px down from 0 clamps the pitch", 0, 0, 0, 60, 0, -0.7853982},
        {"30 px up from the clamp gives -15 degrees", 0, -0.7853982f, 0, -30, 0, -15 * degree},
        {"60 px up clamps at the top", 0, 0, 0, -60, 0, 0.7853982},
        {"exactly 45 degrees down is kept", 0, 0, 0, 45, 0, -45 * degree},
        {"both axes in one sample", 0.5f, 0.1f, 3, -4, 0.5 - 3 * degree, 0.1 + 4 * degree},
    };
    for (const Case& c : cases) {
        CameraState cam;
        cam.yaw = c.yaw;
        cam.pitch = c.pitch;
        applyDragLook(cam, c.dx, c.dy);
        EXPECT_FLOAT_EQ(cam.yaw, float(c.yawAfter)) << c.what;
        EXPECT_FLOAT_EQ(cam.pitch, float(c.pitchAfter)) << c.what;
        EXPECT_GE(cam.pitch, -pitchLimit) << c.what;
        EXPECT_LE(cam.pitch, pitchLimit) << c.what;
    }
}

TEST(FieldOfView, PageKeysStepWithinTwentyAndOneThirty) {
    CameraState cam; // 60
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(stepFieldOfView(cam, false)) << "press " << i + 1;
    EXPECT_EQ(cam.fovDegrees, 20.0f);
    EXPECT_FALSE(stepFieldOfView(cam, false)) << "a forty-first PAGE_UP does nothing";
    EXPECT_EQ(cam.fovDegrees, 20.0f);

    int widened = 0;
    while (stepFieldOfView(cam, true)) ++widened;
    EXPECT_EQ(widened, 110);
    EXPECT_EQ(cam.fovDegrees, 130.0f) << "PAGE_DOWN stops at 130";
}

TEST(Compass, AngleFollowsYawAndPitch) {
    struct Case {
        float yaw, pitch;
        float degrees;
    };
    const Case cases[] = {
        {0, 0, -90.0f},                    // "N" to the right
        {float(90 * degree), 0, 0.0f},     // turned left by 90: "N" at the top
        {0, float(-10 * degree), -100.0f}, // a vertical drag turns the needle too
        {float(-30 * degree), float(20 * degree), -100.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(compassAngleDegrees(c.yaw, c.pitch), c.degrees, 1e-4)
            << "yaw " << c.yaw << " pitch " << c.pitch;
}

} // namespace
