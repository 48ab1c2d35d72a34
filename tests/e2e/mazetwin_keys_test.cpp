// mazetwin's keys and mouse across its three windows: the field-of-view keys reach the perspective
// view from any window, drag look works only in the perspective view, W and S change both views,
// and L changes the overview's lighting only.
#include "twin_session.h"

using namespace twintest;

namespace {

// Floor newly tinted by the translucent blue cone between two shots of the overview.
int newlyBlue(const Picture& before, const Picture& after) {
    int n = 0;
    for (int y = overviewRect.y; y < overviewRect.y + overviewRect.height; ++y)
        for (int x = overviewRect.x; x < overviewRect.x + overviewRect.width; ++x) {
            const std::uint8_t *p = before.at(x, y), *q = after.at(x, y);
            if (int(q[2]) - int(q[1]) > int(p[2]) - int(p[1]) + 15) ++n;
        }
    return n;
}

TEST(MazetwinKeys, PageDownFromOverviewOrMainWindowWidensBothViews) {
    TwinSession s;
    ASSERT_TRUE(s.ok()) << s.diagnostics();
    const Picture start = s.shot("fov-60");
    // 60 -> 90 degrees, half from the overview's keyboard focus and half from the main window's.
    for (int i = 0; i < 15; ++i) s.display().keyTap(s.overview(), "Next");
    for (int i = 0; i < 15; ++i) s.display().keyTap(s.mainWindow(), "Next");
    std::this_thread::sleep_for(500ms);
    const Picture wide = s.shot("fov-90");
    // The cone's sides turn from 30 to 45 degrees off the view direction.
    EXPECT_GT(newlyBlue(start, wide), 500);
    EXPECT_GT(changedPixels(start, wide, perspectiveRect), 20000);
    // Back to 60 from the perspective view itself: the same pictures again.
    for (int i = 0; i < 30; ++i) s.display().keyTap(s.perspective(), "Prior");
    std::this_thread::sleep_for(500ms);
    const Picture back = s.shot("fov-60-again");
    EXPECT_EQ(changedPixels(start, back, overviewRect), 0);
    EXPECT_EQ(changedPixels(start, back, perspectiveRect), 0);
}

TEST(MazetwinKeys, RightDragTurnsTheViewOnlyInThePerspectiveView) {
    TwinSession s;
    ASSERT_TRUE(s.ok()) << s.diagnostics();
    const Picture start = s.shot("drag-start");
    s.rightDrag(s.overview(), 100, 300, 120, 40);  // in the overview
    s.rightDrag(s.mainWindow(), 100, 12, 300, 0);  // along the grey frame's top margin
    s.rightDrag(s.mainWindow(), 437, 100, 0, 200); // down the grey gap between the views
    const Picture ignored = s.shot("drag-ignored");
    EXPECT_EQ(changedPixels(start, ignored, overviewRect), 0);
    EXPECT_EQ(changedPixels(start, ignored, perspectiveRect), 0);

    // 60 pixels to the right in the perspective view: the view and the blue cone turn right.
    s.rightDrag(s.perspective(), 150, 200, 60, 0);
    const Picture turned = s.shot("drag-turned");
    EXPECT_GT(newlyBlue(start, turned), 500);
    EXPECT_GT(changedPixels(start, turned, perspectiveRect), 20000);
}

// Lit and textured floor and walls leave few pixels both dark and grey; wire frames leave black
// between their lines, and filled untextured polygons are grey.
bool isDark(const std::uint8_t* p) {
    return p[0] + p[1] + p[2] < 40;
}
bool isGrey(const std::uint8_t* p) {
    return p[0] + p[1] + p[2] >= 40 && std::abs(p[0] - p[1]) < 6 && std::abs(p[1] - p[2]) < 6;
}

TEST(MazetwinKeys, WireframeAndFillApplyToBothViews) {
    TwinSession s;
    ASSERT_TRUE(s.ok()) << s.diagnostics();
    // Floor and walls of each view, away from the character and the overlays.
    const Rect overviewFloor{overviewRect.x + 60, overviewRect.y + 60, 120, 120};
    const Rect perspectiveFloor{perspectiveRect.x, perspectiveRect.y + 250, 80, 150};
    const Picture textured = s.shot("textured");
    s.tap(s.perspective(), "w");
    const Picture wire = s.shot("wireframe");
    s.tap(s.overview(), "s");
    const Picture filled = s.shot("filled-untextured");

    for (const Rect& r : {overviewFloor, perspectiveFloor}) {
        SCOPED_TRACE(r.x == overviewFloor.x ? "overview" : "perspective view");
        EXPECT_LT(share(textured, r, isDark), 0.05);
        EXPECT_LT(share(textured, r, isGrey), 0.3);
        EXPECT_GT(share(wire, r, isDark), 0.4);
        EXPECT_LT(share(filled, r, isDark), 0.05);
        EXPECT_GT(share(filled, r, isGrey), 0.8);
    }
}

TEST(MazetwinKeys, LocalViewerToggleChangesOnlyTheOverview) {
    TwinSession s;
    ASSERT_TRUE(s.ok()) << s.diagnostics();
    const Picture before = s.shot("local-viewer");
    s.tap(s.perspective(), "l");
    const Picture after = s.shot("infinite-viewer");
    EXPECT_GT(changedPixels(before, after, overviewRect), 10000);
    EXPECT_EQ(changedPixels(before, after, perspectiveRect), 0);
}

} // namespace
