// mazerun played with real key events on its own virtual display: walking and its console lines,
// the camera toggle and the character, wireframe and fill, and the compass corner.
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace testsupport;

namespace {

using Pixel = const std::uint8_t*;

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Mean absolute difference of two same-sized pictures over a rectangle, per channel.
double meanDifference(const Picture& a, const Picture& b, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
    return sum / (3.0 * w * h);
}

// Mean difference between horizontally neighbouring pixels: high for a textured surface, near 0
// for smooth Gouraud shading.
double detail(const Picture& p, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w - 1; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(p.at(x, y)[c]) - int(p.at(x + 1, y)[c]));
    return sum / (3.0 * (w - 1) * h);
}

class MazerunPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        game = std::make_unique<ChildProcess>(std::vector<std::string>{QUORVEL_BIN_DIR "/mazerun"},
                                              QUORVEL_RUN_DIR, display.env());
        window = display.findWindow("Quorvel");
        ASSERT_NE(window, 0u) << game->output() << game->errorOutput();
        // A few ticks so the first frames are drawn.
        ASSERT_TRUE(game->waitForOutput("curr:", 10s)) << game->errorOutput();
        std::this_thread::sleep_for(600ms);
    }
    void TearDown() override {
        if (game && game->running()) game->kill();
    }
    Picture shot(const std::string& name) { return display.shot(window, "e2e-mazerun-" + name); }
    // Waits for the given number of further timer ticks and for the frames they request.
    void waitTicks(int ticks) {
        const int start = occurrences(game->output(), "curr:");
        for (int i = 0; i < 200 && occurrences(game->output(), "curr:") < start + ticks; ++i)
            std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(150ms);
    }

    VirtualDisplay display{1024, 768};
    std::unique_ptr<ChildProcess> game;
    unsigned long window = 0;
};

TEST_F(MazerunPlay, HoldingUpWalksWithOneSequenceLineEachWay) {
    const Picture before = shot("walk-before");
    display.keyDown(window, "Up");
    ASSERT_TRUE(game->waitForOutput("Set sequence 3\n", 5s)) << game->output();
    waitTicks(10); // about a second of walking: half a unit along +x
    display.keyUp(window, "Up");
    // Counted from when the release has reached the X server: starting the tool that sends it can
    // take longer than a tick on a busy machine.
    const size_t released = game->output().size();
    ASSERT_TRUE(game->waitForOutput("Set sequence 0\n", 5s)) << game->output();
    const std::string out = game->output();
    EXPECT_EQ(occurrences(out, "Set sequence 3\n"), 1) << "the walk is not restarted";
    EXPECT_EQ(occurrences(out, "Set sequence 0\n"), 1);
    // The release shows on the next tick (two, if a tick was already due when the key arrived).
    const std::string after = out.substr(released);
    const size_t idle = after.find("Set sequence 0\n");
    EXPECT_LE(occurrences(after.substr(0, idle), "curr:"), 2) << after;
    // Every tick prints a timing line in the exact format.
    const size_t first = out.find("curr:");
    int curr = 0, prev = 0, dif = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + first, "curr:%d   prev:%d   dif:%d\n", &curr, &prev, &dif),
              3);
    EXPECT_EQ(prev, 0) << "the first tick measures from 0";
    EXPECT_EQ(dif, curr);

    waitTicks(2);
    const Picture walked = shot("walk-after");
    EXPECT_GT(meanDifference(before, walked, 0, 300, 800, 300), 3.0) << "the view moved";
}

TEST_F(MazerunPlay, F2HidesTheCharacterAndShowsItAgain) {
    // At the start the camera sits in the wall cell behind the character; a short walk brings it
    // into the free cell, with the character in view below the centre.
    display.keyDown(window, "Up");
    ASSERT_TRUE(game->waitForOutput("Set sequence 3\n", 5s)) << game->output();
    waitTicks(12);
    display.keyUp(window, "Up");
    ASSERT_TRUE(game->waitForOutput("Set sequence 0\n", 5s)) << game->output();
    waitTicks(2);

    // Standing still, only the character's animation changes the picture between frames.
    const Picture a1 = shot("third-person-1");
    waitTicks(3);
    const Picture a2 = shot("third-person-2");
    EXPECT_GT(meanDifference(a1, a2, 250, 150, 300, 450), 0.0) << "the character animates";

    display.keyTap(window, "F2");
    waitTicks(3);
    const Picture b1 = shot("first-person-1");
    waitTicks(3);
    const Picture b2 = shot("first-person-2");
    EXPECT_GT(meanDifference(a2, b1, 0, 0, 800, 600), 3.0) << "the camera moved to the eyes";
    EXPECT_EQ(meanDifference(b1, b2, 0, 0, 800, 600), 0.0) << "nothing that moves is drawn";

    display.keyTap(window, "F2");
    waitTicks(3);
    const Picture c1 = shot("third-person-3");
    EXPECT_LT(meanDifference(a1, c1, 0, 0, 800, 150), 1.0) << "the same third-person view";
    waitTicks(3);
    const Picture c2 = shot("third-person-4");
    EXPECT_GT(meanDifference(c1, c2, 250, 150, 300, 450), 0.0) << "the character is back";
}

TEST_F(MazerunPlay, WireframeThenFillBothUntextured) {
    auto lit = [](Pixel p) { return p[0] + p[1] + p[2] > 30; };
    const Picture start = shot("textured");
    // The bottom strip shows the tops of the wall cells the start camera sits in.
    EXPECT_GT(start.fraction(520, 480, 200, 100, lit), 0.95);

    display.keyTap(window, "w");
    waitTicks(2);
    const Picture wire = shot("wireframe");
    EXPECT_LT(wire.fraction(520, 480, 200, 100, lit), 0.6) << "black shows between the lines";
    EXPECT_GT(wire.fraction(520, 480, 200, 100, lit), 0.02) << "the lines are drawn";

    display.keyTap(window, "s");
    waitTicks(2);
    const Picture filled = shot("filled-untextured");
    EXPECT_GT(filled.fraction(520, 480, 200, 100, lit), 0.95) << "filled again";
    EXPECT_LT(detail(filled, 520, 480, 200, 100), 0.5 * detail(start, 520, 480, 200, 100))
        << "smooth shading only: texturing stays off";
    expectEscQuits(display, window, *game);
}

TEST_F(MazerunPlay, CompassStaysInTheLowerRightCorner) {
    auto black = [](Pixel p) { return p[0] < 25 && p[1] < 25 && p[2] < 25; };
    auto labels = [&](const Picture& p, int w, int h) {
        // At yaw 0 "N" is 20 px right of the square's centre and "S" 20 px left of it.
        const int cx = w - 30, cy = h - 30;
        return std::pair{p.fraction(cx + 14, cy - 6, 12, 12, black),
                         p.fraction(cx - 26, cy - 6, 12, 12, black)};
    };
    const Picture full = shot("compass-800x600");
    auto [n, s] = labels(full, 800, 600);
    EXPECT_GT(n, 0.08);
    EXPECT_GT(s, 0.08);
    EXPECT_LT(full.fraction(600, 540, 100, 60, black), 0.02)
        << "no black labels left of the square";

    display.resize(window, 600, 400);
    waitTicks(3);
    const Picture small = shot("compass-600x400");
    ASSERT_EQ(small.width, 600);
    ASSERT_EQ(small.height, 400);
    std::tie(n, s) = labels(small, 600, 400);
    EXPECT_GT(n, 0.08);
    EXPECT_GT(s, 0.08);
}

// Black label pixels of the compass at yaw 0 sit right of its centre, on the axis; turning right
// (the yaw falls) swings the "N" below that axis, turning left above it. The labels are pure
// black; the stone wall's darkest texels (16, 17, 19) can lie behind the compass and do not count.
double compassLabelBelow(const Picture& p, int w, int h, bool below) {
    auto black = [](Pixel q) { return q[0] < 6 && q[1] < 6 && q[2] < 6; };
    const int cx = w - 30, cy = h - 30;
    return p.fraction(cx + 8, below ? cy + 5 : cy - 17, 14, 12, black);
}

// DOWN and RIGHT held together through real key events: the character walks backwards (the walk
// sequence starts) and turns right (the compass needle swings clockwise); releasing both stops
// the walk (idle again) and the turn (the compass stays still). It first walks forward a little so
// that backing up stays clear of the wall behind the start.
TEST_F(MazerunPlay, DownAndRightHeldAndReleasedThroughRealKeys) {
    const auto waitFor = [&](const std::string& line, int count) {
        for (int i = 0; i < 250 && occurrences(game->output(), line) < count; ++i)
            std::this_thread::sleep_for(20ms);
        return occurrences(game->output(), line) >= count;
    };
    display.keyDown(window, "Up");
    ASSERT_TRUE(waitFor("Set sequence 3\n", 1)) << game->output();
    waitTicks(6);
    display.keyUp(window, "Up");
    ASSERT_TRUE(waitFor("Set sequence 0\n", 1)) << game->output();
    const Picture start = shot("down-right-start");
    EXPECT_LT(compassLabelBelow(start, 800, 600, true), 0.02);

    display.keyDown(window, "Down");
    display.keyDown(window, "Right");
    ASSERT_TRUE(waitFor("Set sequence 3\n", 2)) << game->output();
    waitTicks(4); // 20 degrees or more to the right
    display.keyUp(window, "Down");
    display.keyUp(window, "Right");
    ASSERT_TRUE(waitFor("Set sequence 0\n", 2)) << game->output();
    const Picture turned = shot("down-right-released");
    EXPECT_GT(compassLabelBelow(turned, 800, 600, true), 0.08) << "turned right";
    EXPECT_LT(compassLabelBelow(turned, 800, 600, false), 0.02);
    waitTicks(4);
    const Picture later = shot("down-right-later");
    EXPECT_EQ(meanDifference(turned, later, 740, 540, 60, 60), 0.0) << "the turn stopped";
}

// A stalled program with DOWN held makes one step as long as the stall (4 s: 2 units). Backing up
// from the start towards the one-cell wall (8, 9), that step would end beyond it in row 7; it is
// refused and the character bumps, so the view stays where it was.
TEST_F(MazerunPlay, AStallWithDownHeldDoesNotCarryThroughTheWall) {
    display.keyDown(window, "Down");
    ASSERT_TRUE(game->waitForOutput("Set sequence 3\n", 5s)) << game->output();
    waitTicks(1);
    const size_t before = game->output().size();
    game->kill(SIGSTOP);
    std::this_thread::sleep_for(4s);
    game->kill(SIGCONT);
    waitTicks(2);
    display.keyUp(window, "Down");
    const Picture stalled = shot("after-stall");
    // The long tick: a difference of about 4000 ms.
    const std::string after = game->output().substr(before);
    int curr = 0, prev = 0, dif = 0;
    bool longTick = false;
    for (size_t at = after.find("curr:"); at != std::string::npos; at = after.find("curr:", at + 1))
        if (std::sscanf(after.c_str() + at, "curr:%d   prev:%d   dif:%d", &curr, &prev, &dif) ==
                3 &&
            dif >= 4000)
            longTick = true;
    EXPECT_TRUE(longTick) << after;
    // Still frozen in the bump: a few ticks on, the view has not moved.
    waitTicks(3);
    const Picture held = shot("after-stall-held");
    EXPECT_LT(meanDifference(stalled, held, 0, 0, 800, 150), 0.5);
    EXPECT_EQ(after.find("Set sequence"), std::string::npos) << "the bump prints nothing";
}

} // namespace

// In first person, a right-button drag downwards through the real mouse callbacks looks down: the
// lower edge of the black above the walls, in the middle of the view, rises. Dragging back up
// brings it back.
TEST_F(MazerunPlay, DraggingDownLooksDownAndUpLooksUp) {
    auto skyEnd = [](const Picture& p) {
        int y = 0;
        while (y < p.height && p.at(400, y)[0] + p.at(400, y)[1] + p.at(400, y)[2] < 30) ++y;
        return y;
    };
    auto drag = [&](int dy) {
        display.mouseMove(window, 400, 300);
        display.mouseDown(3);
        for (int i = 1; i <= 4; ++i) display.mouseMove(window, 400, 300 + dy * i / 4);
        display.mouseUp(3);
        waitTicks(3);
    };
    display.keyTap(window, "F2");
    waitTicks(3);
    const int level = skyEnd(shot("first-person-level"));
    drag(20);
    const int down = skyEnd(shot("first-person-down"));
    EXPECT_LT(down, level - 20) << "looking down raises what was ahead";
    drag(-20);
    EXPECT_NEAR(skyEnd(shot("first-person-level-again")), level, 3);
}
