// The checks every character written by another tool's exporter goes through: mdlconvert converts
// it at its defaults, mdlinfo calls the model valid, every animation is posed within half a percent
// of the height of the tests' own glTF skinning, mdlview draws it with its colours, and mazerun
// walks the maze with it.
#pragma once

#include "picture.h"
#include "pose_comparison.h"
#include "process.h"
#include "scratch.h"
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace foreign {

using namespace testsupport;

inline const std::string bin = QUORVEL_BIN_DIR;

struct Colour {
    const char* name;
    std::function<bool(const std::uint8_t*)> is;
    int atLeast; // pixels of a 300x400 picture of the character at rest
};

struct Expected {
    int animations;
    std::vector<std::string> changes; // parts of the "changed:" line
    std::vector<Colour> colours;      // seen in mdlview's picture and in mazerun's
};

struct Converted {
    std::string out;   // mdlconvert's standard output
    std::string model; // the .mdl written
    double scale = 0;  // the size factor mdlconvert printed
};

inline Converted convert(const std::string& glb, ScratchDir& dir, const std::string& name) {
    Converted c;
    c.model = dir.file(name);
    ChildProcess child({bin + "/mdlconvert", glb, c.model});
    const ExitResult result = child.wait(120s);
    c.out = child.output();
    EXPECT_TRUE(result.exited && result.status == 0) << c.out << child.errorOutput();
    std::smatch m;
    if (std::regex_search(c.out, m, std::regex("scaled by ([0-9.e+-]+) ")))
        c.scale = std::stod(m[1]);
    else
        ADD_FAILURE() << "no size factor in\n" << c.out;
    return c;
}

inline tinygltf::Model readGlb(const std::string& path) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string error, warning;
    EXPECT_TRUE(loader.LoadBinaryFromFile(&m, &error, &warning, path)) << error;
    return m;
}

inline void convertsIntoAValidModelAndSaysWhatChanged(const std::string& glb, const Expected& e) {
    ScratchDir dir("foreign-character");
    const Converted c = convert(glb, dir, "character.mdl");
    ExitResult result;
    const std::string info = runCommand({bin + "/mdlinfo", c.model}, {}, 20s, &result);
    EXPECT_TRUE(result.exited && result.status == 0) << info;
    EXPECT_NE(info.find("verdict: valid"), std::string::npos) << info;
    const auto at = c.out.find("\nchanged: ");
    ASSERT_NE(at, std::string::npos) << c.out;
    const std::string line = c.out.substr(at + 1, c.out.find('\n', at + 1) - at - 1);
    for (const std::string& said : e.changes)
        EXPECT_NE(line.find(said), std::string::npos) << said << " in " << line;
    EXPECT_NE(c.out.find("sequence 3 (walking): \"Walk\"\n"), std::string::npos) << c.out;
    // "N vertices (M weighted to several joints...": M among the N.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(c.out, m, std::regex(" ([0-9]+) vertices \\(([0-9]+) weighted")));
    EXPECT_LE(std::stoi(m[2]), std::stoi(m[1]));
}

inline void posesEveryAnimationWithinTheBound(const std::string& glb, const Expected& e) {
    ScratchDir dir("foreign-character");
    const Converted c = convert(glb, dir, "character.mdl");
    const tinygltf::Model gltf = readGlb(glb);
    const auto r = gltfreference::comparePoses(gltf, gltfreference::readFile(c.model), c.scale);
    EXPECT_GE(r.sequencesCompared, e.animations); // the walk also at sequence 3
    EXPECT_TRUE(r.animationsMissing.empty());
    EXPECT_EQ(r.unpaired, 0u);
    ASSERT_EQ(int(r.worstBySequence.size()), e.animations);
    for (const auto& [name, worst] : r.worstBySequence) {
        EXPECT_LT(worst / r.height, 0.005) << name << " (worst at " << r.worstAt << ")";
        ::testing::Test::RecordProperty("worst share of the height, " + name,
                                        std::to_string(worst / r.height));
    }
    ::testing::Test::RecordProperty("worst share, all weights (informative)",
                                    std::to_string(r.worstAllWeights / r.height));
    ::testing::Test::RecordProperty("frames compared", std::to_string(r.framesCompared));
    ::testing::Test::RecordProperty("model vertices", std::to_string(r.modelVertices));
}

inline void drawsWithItsColours(const std::string& glb, const Expected& e) {
    ScratchDir dir("foreign-character");
    const Converted c = convert(glb, dir, "character.mdl");
    const std::string shot = dir.file("front.png");
    ExitResult result;
    const std::string out =
        runCommand({bin + "/mdlview", "--shot", shot, "--sequence", "0", "--frame", "0", "--size",
                    "300x400", "--yaw", "0", "--pitch", "0", c.model},
                   {}, 60s, &result);
    ASSERT_TRUE(result.exited && result.status == 0) << out;
    Picture p;
    ASSERT_TRUE(p.load(shot));
    for (const Colour& colour : e.colours)
        EXPECT_GE(p.count(0, 0, p.width, p.height, colour.is), colour.atLeast) << colour.name;
}

inline double meanDifference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int k = 0; k < 3; ++k) sum += std::abs(int(a.at(x, y)[k]) - int(b.at(x, y)[k]));
    return sum / (3.0 * a.width * a.height);
}

inline void walksTheMazeInMazerun(const std::string& glb, const Expected& e,
                                  const std::string& shotName) {
    ScratchDir dir("foreign-character", ScratchDir::Contents::runFolder);
    convert(glb, dir, "homer.mdl");
    VirtualDisplay display{1024, 768};
    ASSERT_TRUE(display.ok());
    ChildProcess game({bin + "/mazerun"}, dir.path().string(), display.env());
    const unsigned long window = display.findWindow("Quorvel");
    ASSERT_NE(window, 0u) << game.output() << game.errorOutput();
    ASSERT_TRUE(game.waitForOutput("curr:", 10s)) << game.output() << game.errorOutput();
    std::this_thread::sleep_for(600ms);
    display.keyDown(window, "Up");
    ASSERT_TRUE(game.waitForOutput("Set sequence 3\n", 5s)) << game.output();
    std::this_thread::sleep_for(500ms);
    const Picture walking = display.shot(window, shotName);
    std::this_thread::sleep_for(250ms);
    const Picture later = display.shot(window, shotName + "-later");
    display.keyUp(window, "Up");
    ASSERT_TRUE(game.running()) << game.output();
    for (const Colour& colour : e.colours) {
        EXPECT_GT(walking.count(0, 0, walking.width, walking.height, colour.is), colour.atLeast / 2)
            << colour.name;
    }
    EXPECT_GT(meanDifference(walking, later), 0.5);
    game.kill();
}

} // namespace foreign
