// mazetwin played with real input: the heading arrow follows the character's heading (not the
// view's yaw) and turns as fast as three timer chains turn it; F2 hides the character in the
// perspective view only.
#include "twin_session.h"

#include <cmath>
#include <numbers>

using namespace twintest;

namespace {

bool isRed(const std::uint8_t* p) {
    return p[0] > 120 && p[0] > p[1] + 80 && p[0] > p[2] + 80;
}

// The direction of the red arrow's long axis in the overview's corner square, in degrees from
// screen right, counter-clockwise, within [0, 180): from the second moments of its pixels.
double arrowAxisDegrees(const Picture& pic) {
    const int x0 = overviewRect.x + 340, y0 = overviewRect.y + 340;
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = y0; y < y0 + 60; ++y)
        for (int x = x0; x < x0 + 60; ++x)
            if (isRed(pic.at(x, y))) {
                const double u = x, v = -y; // y up
                n += 1, sx += u, sy += v, sxx += u * u, syy += v * v, sxy += u * v;
            }
    if (n < 100) return -1;
    const double cxx = sxx / n - (sx / n) * (sx / n), cyy = syy / n - (sy / n) * (sy / n);
    const double cxy = sxy / n - (sx / n) * (sy / n);
    double angle = 0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / std::numbers::pi;
    if (angle < 0) angle += 180;
    return angle;
}

// The acute difference between two axis directions.
double axisDifference(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 180.0);
    return std::min(d, 180 - d);
}

TEST(MazetwinPlay, ArrowFollowsTheHeadingWhichThreeTimerChainsTurn) {
    TwinSession s;
    ASSERT_TRUE(s.ok()) << s.diagnostics();
    EXPECT_LT(axisDifference(arrowAxisDegrees(s.shot("arrow-start")), 0), 3);

    // Dragging turns the view (the yaw) 60 degrees to the right, not the character.
    s.rightDrag(s.perspective(), 150, 200, 60, 0);
    EXPECT_LT(axisDifference(arrowAxisDegrees(s.shot("arrow-after-drag")), 0), 3);

    // LEFT held for 0.8 s: every firing of each of the three chains turns 5 degrees, up to 120
    // degrees in all; one chain alone could not turn more than 45.
    s.display().keyDown(s.perspective(), "Left");
    std::this_thread::sleep_for(800ms);
    s.display().keyUp(s.perspective(), "Left");
    std::this_thread::sleep_for(400ms);
    const double turned = arrowAxisDegrees(s.shot("arrow-after-left"));
    EXPECT_GT(turned, 64);
    EXPECT_LT(turned, 170);
}

// Pixels of a rectangle that differ between two shots by more than 12 in any channel.
int changed(const Picture& a, const Picture& b, const Rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])) > 12) {
                    ++n;
                    break;
                }
    return n;
}

TEST(MazetwinPlay, F2HidesTheCharacterInThePerspectiveViewOnly) {
    TwinSession s;
    ASSERT_TRUE(s.ok()) << s.diagnostics();
    s.tap(s.overview(), "F1"); // the overview close above the character, which fills its middle
    const Rect overviewMiddle{overviewRect.x + 120, overviewRect.y + 120, 160, 160};
    const Picture a1 = s.shot("third-person-1");
    std::this_thread::sleep_for(300ms);
    const Picture a2 = s.shot("third-person-2");
    EXPECT_GT(changed(a1, a2, overviewMiddle), 20) << "the overview's character animates";

    // In first person the eye is inside the character: looking down 40 degrees it would see its
    // body and legs if they were drawn.
    s.tap(s.perspective(), "F2");
    s.rightDrag(s.perspective(), 150, 100, 0, 40);
    const Picture b1 = s.shot("first-person-1");
    std::this_thread::sleep_for(300ms);
    const Picture b2 = s.shot("first-person-2");
    EXPECT_GT(changed(b1, b2, overviewMiddle), 20) << "still drawn in the overview";
    EXPECT_EQ(changed(b1, b2, perspectiveRect), 0) << "nothing that moves in the perspective view";
}

} // namespace
