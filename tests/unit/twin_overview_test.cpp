// The overview's numbers: the camera height and the blue view cone's opening.
#include "mazetwin/overview_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(OverviewGeometry, EyeHangsHighUnlessBroughtClose) {
    EXPECT_EQ(overviewEyeHeight(false), 20.0f);
    EXPECT_EQ(overviewEyeHeight(true), 2.0f);
}

// The cone opens by the perspective view's horizontal half-angle, atan(aspect * tan(fov / 2)).
TEST(OverviewGeometry, ConeOpensByTheViewsHorizontalHalfAngle) {
    struct Case {
        float aspect, fov, halfAngleDegrees;
    };
    const Case cases[] = {
        {1.0f, 60.0f, 30.0f},                    // square views at the default field of view
        {1.0f, 20.0f, 10.0f},                    // PAGE_UP limit
        {1.0f, 130.0f, 65.0f},                   // PAGE_DOWN limit
        {462.0f / 550.0f, 60.0f, 25.8721897f},   // 1000x600 main window
        {2.0f, 60.0f, 49.1066054f},              // twice as wide as high
        {1.5f, 130.0f, 72.7310054f},             // 1275x450 main window: still opens forward
        {1275.0f / 450.0f, 130.0f, 80.6540890f}, // wider still
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "aspect " << c.aspect << " fov " << c.fov);
        const ViewCone cone = viewCone(c.aspect, c.fov);
        EXPECT_NEAR(cone.halfAngle * 180.0 / std::numbers::pi, c.halfAngleDegrees, 1e-4);
        const Vec3 apex = cone.corners[0];
        EXPECT_EQ(apex.x, 0.0f);
        EXPECT_EQ(apex.y, 0.0f);
        EXPECT_EQ(apex.z, 0.0f);
        // Both far corners 5 units out on the floor plane, the first turned towards -z.
        for (int i : {1, 2}) {
            const Vec3 v = cone.corners[i];
            EXPECT_EQ(v.y, 0.0f);
            EXPECT_NEAR(std::hypot(v.x, v.z), 5.0, 1e-5);
            const double angle = std::atan2(i == 1 ? -v.z : v.z, v.x) * 180.0 / std::numbers::pi;
            EXPECT_NEAR(angle, c.halfAngleDegrees, 1e-4);
        }
    }
}

TEST(OverviewGeometry, AspectOfAnEmptyWindowCountsItsHeightAsOne) {
    EXPECT_EQ(windowAspect(400, 400), 1.0f);
    EXPECT_EQ(windowAspect(462, 550), 462.0f / 550.0f);
    EXPECT_EQ(windowAspect(300, 0), 300.0f);
}

} // namespace
