// mazerun as a user starts it: its window, its geometry, a frame, and ESC.
#include "xdisplay.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(MazerunWindow, OpensTitledWindowAndEscQuitsWithStatusOne) {
    VirtualDisplay display(1024, 768);
    ASSERT_TRUE(display.ok());
    ChildProcess game({QUORVEL_BIN_DIR "/mazerun"}, QUORVEL_RUN_DIR, display.env());
    const unsigned long window = display.findWindow("Quorvel");
    ASSERT_NE(window, 0u) << game.output() << game.errorOutput();
    const auto g = display.geometry(window);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);
    // xwininfo reports the position relative to the root for an undecorated top-level window.
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.y, 10);
    std::this_thread::sleep_for(500ms);
    const Picture pic = display.shot(window, "e2e-mazerun-start");
    ASSERT_GT(pic.width, 0) << "no screenshot";
    EXPECT_GT(pic.fraction(300, 500, 200, 100, [](auto p) { return p[0] + p[1] + p[2] > 30; }), 0.9)
        << "the floor is drawn in front of the camera";

    expectEscQuits(display, window, game);
}
