// A character Blender built and wrote with its own glTF exporter
// (tests/blender/build_character.py), imported by mdlconvert: mdlinfo calls the model valid,
// mdlview's sheet of its walk shows the legs moving, and mazerun walks through the maze with it.
#include "picture.h"
#include "process.h"
#include "scratch.h"
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace testsupport;

namespace {

const std::string bin = QUORVEL_BIN_DIR;

// The character's magenta checks, under any light: red and blue well above green.
bool magenta(const std::uint8_t* p) {
    return p[0] > 2 * p[1] + 30 && p[2] > 2 * p[1] + 30;
}

double meanDifference(const Picture& a, int ax, int ay, const Picture& b, int bx, int by, int w,
                      int h) {
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(a.at(ax + x, ay + y)[c]) - int(b.at(bx + x, by + y)[c]));
    return sum / (3.0 * w * h);
}

class BlenderCharacter : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(QUORVEL_BLENDER_CHARACTER))
            << "the Blender fixture did not write " << QUORVEL_BLENDER_CHARACTER;
        ExitResult result;
        const std::string out =
            runCommand({bin + "/mdlconvert", QUORVEL_BLENDER_CHARACTER, dir.file("homer.mdl"),
                        "--sequence", "0=Idle", "--sequence", "3=Walk"},
                       {}, 60s, &result);
        ASSERT_TRUE(result.exited && result.status == 0) << out;
        converted = out;
    }

    ScratchDir dir{"blender-character", ScratchDir::Contents::runFolder};
    std::string converted;
};

TEST_F(BlenderCharacter, ImportsIntoAModelMdlinfoCallsValid) {
    EXPECT_NE(converted.find("7 bones"), std::string::npos) << converted;
    // The torso's lower corners are weighted to the spine and the hips.
    EXPECT_EQ(converted.find(" 0 weighted to several joints"), std::string::npos) << converted;
    ExitResult result;
    const std::string info =
        runCommand({bin + "/mdlinfo", dir.file("homer.mdl")}, {}, 20s, &result);
    EXPECT_TRUE(result.exited && result.status == 0) << info;
    EXPECT_NE(info.find("verdict: valid"), std::string::npos) << info;
    EXPECT_NE(info.find("    0 Idle "), std::string::npos) << info;
    EXPECT_NE(info.find("    1 rest pose "), std::string::npos) << info;
    EXPECT_NE(info.find("    3 Walk "), std::string::npos) << info;
}

TEST_F(BlenderCharacter, MdlviewSheetShowsTheLegsMovingThroughTheWalk) {
    const std::string sheet = dir.file("walk.png");
    ExitResult result;
    const std::string out =
        runCommand({bin + "/mdlview", "--sheet", sheet, "--sequence", "Walk", "--frames", "4",
                    "--size", "200x200", "--yaw", "90", "--pitch", "0", dir.file("homer.mdl")},
                   {}, 60s, &result);
    ASSERT_TRUE(result.exited && result.status == 0) << out;
    Picture p;
    ASSERT_TRUE(p.load(sheet));
    ASSERT_EQ(p.width, 400);
    // Four cells of 200x200: the character in each, its lower half (the legs) different between the
    // first cell and the one half a stride later.
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_GT(p.count(cell % 2 * 200, cell / 2 * 200, 200, 200, magenta), 300)
            << "cell " << cell;
    const double legs = meanDifference(p, 0, 100, p, 200, 100, 200, 100);
    const double legsHalfStride = meanDifference(p, 0, 100, p, 0, 300, 200, 100);
    EXPECT_GT(std::max(legs, legsHalfStride), 4.0);
}

// Walked by the timer's ticks, not by the clock, so that each picture is taken as far along as
// the game has walked, however busy the machine. At the start a wall of the start cell hides the
// character (no magenta at all) and it stays partly hidden for the first few ticks (about 600
// pixels after two); twelve ticks bring it into the free cell, wholly in view (about 4,500 pixels
// in every picture up to twenty ticks), and the view has moved far from the start's (a mean
// difference of about 40 per channel). The thresholds lie a third and a quarter of the way there,
// and a character that does not walk, or is not drawn, stays at none.
TEST_F(BlenderCharacter, MazerunWalksThroughTheMazeWithIt) {
    VirtualDisplay display{1024, 768};
    ASSERT_TRUE(display.ok());
    ChildProcess game({bin + "/mazerun"}, dir.path().string(), display.env());
    const unsigned long window = display.findWindow("Quorvel");
    ASSERT_NE(window, 0u) << game.output() << game.errorOutput();
    ASSERT_TRUE(game.waitForOutput("curr:", 10s)) << game.output() << game.errorOutput();
    const auto ticks = [&] {
        const std::string out = game.output();
        int n = 0;
        for (size_t at = out.find("curr:"); at != std::string::npos; at = out.find("curr:", at + 1))
            ++n;
        return n;
    };
    // Waits for the given number of further ticks and for the frames they ask for.
    const auto waitTicks = [&](int count) {
        const int start = ticks();
        for (int i = 0; i < 500 && ticks() < start + count; ++i) std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(150ms);
    };
    waitTicks(3);
    const Picture start = display.shot(window, "e2e-blender-character-start");
    display.keyDown(window, "Up");
    ASSERT_TRUE(game.waitForOutput("Set sequence 3\n", 5s)) << game.output();
    waitTicks(12);
    const Picture walking = display.shot(window, "e2e-blender-character-walking");
    waitTicks(3);
    const Picture later = display.shot(window, "e2e-blender-character-walking-later");
    display.keyUp(window, "Up");
    ASSERT_TRUE(game.running()) << game.output();
    const auto all = [](const Picture& p, auto pred) {
        return p.count(0, 0, p.width, p.height, pred);
    };
    EXPECT_GT(all(walking, magenta), 1500);
    EXPECT_GT(all(later, magenta), 1500);
    EXPECT_GT(meanDifference(start, 0, 0, walking, 0, 0, start.width, start.height), 10.0);
    game.kill();
}

} // namespace
