// Mouse look, the field-of-view keys and the compass angle: the arithmetic behind the handlers.
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "walker/input.h"
#include "walker/view_controls.h"
#include "world/compass.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <numbers>

namespace {

// Radians in one degree, so 10 * degree is an angle of 10 degrees.
constexpr double degree = std::numbers::pi / 180.0;

TEST(DragLook, OneDegreePerPixelWithPitchClamp) {
    struct Case {
        const char* what;
        float yaw, pitch;
        int dx, dy;
        double yawAfter, pitchAfter; // radians
    };
    // Right and down both lower their angle. The drag up from the clamp starts at -45 degrees and
    // ends at -45 + 30 = -15.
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
        // The float comparison above accepts a value a few rounding units past the limit, so the
        // bounds are also checked exactly.
        EXPECT_GE(cam.pitch, -pitchLimit) << c.what;
        EXPECT_LE(cam.pitch, pitchLimit) << c.what;
    }
}

TEST(FieldOfView, PageKeysStepWithinTwentyAndOneThirty) {
    CameraState cam; // 60
    // From 60 degrees, forty steps of one degree reach 20, and each must report a change.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(stepFieldOfView(cam, false)) << "press " << i + 1;
    EXPECT_EQ(cam.fovDegrees, 20.0f);
    EXPECT_FALSE(stepFieldOfView(cam, false)) << "a forty-first PAGE_UP does nothing";
    EXPECT_EQ(cam.fovDegrees, 20.0f);

    // The loop ends when a step is refused at the upper limit: 130 - 20 gives 110 accepted steps.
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
    // The expected angle is yaw + pitch - 90 in degrees; the last case gives -30 + 20 - 90 = -100.
    const Case cases[] = {
        {0, 0, -90.0f},                    // "N" to the right
        {float(90 * degree), 0, 0.0f},     // turned left by 90: "N" at the top
        {0, float(-10 * degree), -100.0f}, // a vertical drag turns the needle too
        {float(-30 * degree), float(20 * degree), -100.0f},
    };
    // The tolerance covers the rounding of float radians on the way back to degrees.
    for (const Case& c : cases)
        EXPECT_NEAR(compassAngleDegrees(c.yaw, c.pitch), c.degrees, 1e-4)
            << "yaw " << c.yaw << " pitch " << c.pitch;
}

// The key handlers as the toolkit calls them, with the program hooks counted.
int reprojections = 0, redisplays = 0;
// Sets only the two hooks counted here. The lambdas need no capture because the counters are
// global.
GameRules countingRules() {
    GameRules r{};
    r.reprojectPerspective = [] { ++reprojections; };
    r.requestRedisplay = [] { ++redisplays; };
    return r;
}

TEST(KeyHandlers, FieldOfViewKeysReprojectAndRedisplayOnlyWhenTheyChangeIt) {
    const GameRules counting = countingRules();
    // The global now points at a local object, so it must be cleared before the test returns. The
    // loop uses EXPECT, which does not return early, so the clearing below is reached.
    rules = &counting;
    struct Case {
        float before;
        int key;
        float after;
        int calls;
    };
    // Each limit is tried from one degree inside, where the step counts, and from the limit
    // itself, where neither hook may run.
    const Case cases[] = {
        {21, GLUT_KEY_PAGE_UP, 20, 1},     {20, GLUT_KEY_PAGE_UP, 20, 0},
        {129, GLUT_KEY_PAGE_DOWN, 130, 1}, {130, GLUT_KEY_PAGE_DOWN, 130, 0},
        {60, GLUT_KEY_PAGE_DOWN, 61, 1},
    };
    for (const Case& c : cases) {
        camera.fovDegrees = c.before;
        // Cleared for each case, so the counts belong to a single key press.
        reprojections = redisplays = 0;
        onSpecialKey(c.key, 0, 0);
        EXPECT_EQ(camera.fovDegrees, c.after) << c.before << " key " << c.key;
        EXPECT_EQ(reprojections, c.calls) << c.before << " key " << c.key;
        EXPECT_EQ(redisplays, c.calls) << c.before << " key " << c.key;
    }
    rules = nullptr;
    // The camera is shared program state, so the last case's 61 degrees must not leak into other
    // tests.
    resetWalkerDefaults();
}

// Each arrow sets its own held-key flag on key down and clears it on key up, and only its own.
TEST(KeyHandlers, ArrowsHoldTheirOwnFlags) {
    // The order must match keys below, since index k pairs an arrow with its flag.
    bool* const flags[] = {&turnLeft, &moveForward, &turnRight, &moveBackward};
    const int keys[] = {GLUT_KEY_LEFT, GLUT_KEY_UP, GLUT_KEY_RIGHT, GLUT_KEY_DOWN};
    for (int k = 0; k < 4; ++k) {
        onSpecialKey(keys[k], 0, 0);
        for (int f = 0; f < 4; ++f) EXPECT_EQ(*flags[f], f == k) << "key " << keys[k];
        onSpecialKey(GLUT_KEY_F1, 0, 0); // other keys leave the flags alone
        onSpecialKeyUp(GLUT_KEY_F1, 0, 0);
        EXPECT_TRUE(*flags[k]);
        onSpecialKeyUp(keys[k], 0, 0);
        for (int f = 0; f < 4; ++f) EXPECT_FALSE(*flags[f]) << "key " << keys[k];
        // F1 goes down twice per pass, this time with no arrow held. That makes eight presses in
        // all, so a state that flips on each press would end as it began.
        onSpecialKey(GLUT_KEY_F1, 0, 0);
    }
    EXPECT_EQ(overviewClose, 0);
}

TEST(KeyHandlers, LTogglesTheLocalViewerEitherCase) {
    // The flag is global and may have been changed elsewhere; the toggles below are only
    // meaningful from a known start of true.
    resetWalkerDefaults();
    ASSERT_TRUE(localViewer);
    onKey('l', 0, 0);
    EXPECT_FALSE(localViewer);
    onKey('L', 0, 0);
    EXPECT_TRUE(localViewer);
    // An unrelated letter must leave the flag as the second toggle left it.
    onKey('k', 0, 0);
    EXPECT_TRUE(localViewer);
}

} // namespace
