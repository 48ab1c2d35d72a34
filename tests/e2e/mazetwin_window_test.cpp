// mazetwin as a user starts it: the main window and its two views, their layout after a resize,
// and what the first frames show.
#include "twin_session.h"

using namespace twintest;

namespace {

bool isRed(const std::uint8_t* p) {
    return p[0] > 120 && p[0] > p[1] + 80 && p[0] > p[2] + 80;
}
// The translucent blue cone pulls blue above green on the brown floor it covers.
bool isBluish(const std::uint8_t* p) {
    return p[2] > p[1] + 4;
}
// Light-red compass labels: (1, 0.4, 0.4), partly covered where the stroke is anti-aliased.
bool isLightRed(const std::uint8_t* p) {
    return p[0] > 140 && p[0] > p[1] + 60 && p[0] > p[2] + 60 && p[1] > 40;
}
// The default character's light helmet, the first thing the overview sees of it from above; the
// brown floor around it is darker.
bool isHelmet(const std::uint8_t* p) {
    return p[0] > 168 && p[1] > 150 && p[2] > 100;
}

TEST(MazetwinWindow, TwoEqualViewsFollowTheMainWindowSize) {
    TwinSession s;
    ASSERT_TRUE(s.ok()) << s.diagnostics();
    const auto main = s.display().geometry(s.mainWindow());
    EXPECT_EQ(main.width, 875);
    EXPECT_EQ(main.height, 450);
    EXPECT_EQ(main.x, 10);
    EXPECT_EQ(main.y, 10);
    // Created at (425, 25) and 800 high, the perspective view is laid out at once like the other.
    for (auto [window, x] : {std::pair{s.overview(), 25}, {s.perspective(), 450}}) {
        const auto g = s.display().geometry(window);
        EXPECT_EQ(g.x, x);
        EXPECT_EQ(g.y, 25);
        EXPECT_EQ(g.width, 400);
        EXPECT_EQ(g.height, 400);
    }

    s.display().resize(s.mainWindow(), 1000, 600);
    std::this_thread::sleep_for(500ms);
    for (auto [window, x] : {std::pair{s.overview(), 25}, {s.perspective(), 512}}) {
        const auto g = s.display().geometry(window);
        EXPECT_EQ(g.x, x);
        EXPECT_EQ(g.y, 25);
        EXPECT_EQ(g.width, 462);
        EXPECT_EQ(g.height, 550);
    }
    // The overlays keep to their views' lower-right corners at the new size.
    const Picture pic = s.shot("resized");
    EXPECT_GT(share(pic, {25 + 462 - 60, 25 + 550 - 60, 60, 60}, isRed), 0.15) << "heading arrow";
    EXPECT_GT(share(pic, {512 + 462 - 60, 25 + 550 - 60, 60, 60}, isLightRed), 0.01)
        << "compass labels";

    expectEscQuits(s.display(), s.mainWindow(), s.game());
}

TEST(MazetwinWindow, FirstFrameShowsFrameOverviewOverlaysAndCompass) {
    TwinSession s;
    ASSERT_TRUE(s.ok()) << s.diagnostics();
    const Picture pic = s.shot("start");

    // The light grey frame around and between the views.
    const auto grey = [](const std::uint8_t* p) {
        return p[0] == 204 && p[1] == 204 && p[2] == 204;
    };
    EXPECT_EQ(share(pic, {0, 0, 875, 25}, grey), 1.0);
    EXPECT_EQ(share(pic, {425, 25, 25, 400}, grey), 1.0);
    EXPECT_EQ(share(pic, {850, 25, 25, 400}, grey), 1.0);
    EXPECT_EQ(share(pic, {0, 425, 875, 25}, grey), 1.0);

    // The heading arrow: a quarter of the overview's lower-right 60x60 square is red, pointing
    // right (heading 0): its tip reaches the right edge at mid height, its tail the left edge.
    const Rect arrow{overviewRect.x + 340, overviewRect.y + 340, 60, 60};
    const double red = share(pic, arrow, isRed);
    EXPECT_GT(red, 0.18);
    EXPECT_LT(red, 0.32);
    EXPECT_TRUE(isRed(pic.at(arrow.x + 55, arrow.y + 30))) << "tip";
    EXPECT_TRUE(isRed(pic.at(arrow.x + 2, arrow.y + 30))) << "tail";
    EXPECT_FALSE(isRed(pic.at(arrow.x + 2, arrow.y + 20))) << "the shaft is narrow";
    EXPECT_TRUE(isRed(pic.at(arrow.x + 45, arrow.y + 18))) << "the head is wide";

    // The blue cone opens to the right of the character: more blue-tinted floor in a box right of
    // the centre, within the cone's 30-degree half angle, than in the same box to the left.
    const int cx = overviewRect.x + 200, cy = overviewRect.y + 200;
    const double right = share(pic, {cx + 25, cy - 8, 40, 16}, isBluish);
    const double left = share(pic, {cx - 65, cy - 8, 40, 16}, isBluish);
    EXPECT_GT(right, left + 0.4) << "right " << right << " left " << left;

    // The character stands in the overview's centre, a few pixels across from 20 units up.
    const int helmet = int(share(pic, {cx - 6, cy - 6, 12, 12}, isHelmet) * 144 + 0.5);
    EXPECT_GE(helmet, 3);
    EXPECT_LE(helmet, 40);

    // The perspective view: the scene fills it and the compass has light-red labels.
    EXPECT_GT(share(pic, {perspectiveRect.x, perspectiveRect.y + 200, 400, 200},
                    [](auto p) { return p[0] + p[1] + p[2] > 30; }),
              0.9);
    const Rect compass{perspectiveRect.x + 340, perspectiveRect.y + 340, 60, 60};
    EXPECT_GT(share(pic, compass, isLightRed), 0.01);
    // At yaw 0 the "N" lies 20 pixels right of the compass centre, the "S" 20 to the left.
    EXPECT_GT(share(pic, {compass.x + 44, compass.y + 24, 12, 12}, isLightRed), 0.05);
    EXPECT_GT(share(pic, {compass.x + 4, compass.y + 24, 12, 12}, isLightRed), 0.05);

    // F1 brings the overview camera down to 2 units, still centred on the character, whose helmet
    // now fills the middle; a second F1 lifts it back.
    s.tap(s.perspective(), "F1");
    const Picture close = s.shot("overview-close");
    EXPECT_GT(share(close, {cx - 15, cy - 15, 30, 30}, isHelmet), 0.5);
    s.tap(s.overview(), "F1");
    const Picture far = s.shot("overview-far");
    EXPECT_LT(share(far, {cx - 15, cy - 15, 30, 30}, isHelmet), 0.1);
}

} // namespace
