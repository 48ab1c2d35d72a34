// mdlconvert on characters from elsewhere, run as a user runs it: the size it gives them (and
// mdlinfo's measure of it), the slots the games play, the animations named in any case, one
// animation in several slots, the count of vertices weighted to several joints, the summary of what
// changed, and a heavy character simplified to what the games draw, still posed right.
#include "pose_comparison.h"
#include "process.h"
#include "scratch.h"
#include "tube_character.h"

#include <gtest/gtest.h>

#include <regex>

using namespace testsupport;
using gltfbuild::Animation;
using gltfbuild::Tube;

namespace {

const std::string mdlconvert = QUORVEL_BIN_DIR "/mdlconvert";
const std::string mdlinfo = QUORVEL_BIN_DIR "/mdlinfo";

struct Ran {
    ExitResult result;
    std::string out, all; // standard output; both streams
};

Ran run(const std::vector<std::string>& argv) {
    ChildProcess child(argv);
    Ran r;
    r.result = child.wait(120s);
    r.out = child.output();
    r.all = r.out + child.errorOutput();
    return r;
}

std::string write(ScratchDir& dir, const std::string& name, const tinygltf::Model& m) {
    const auto bytes = gltfbuild::glbBytes(m);
    EXPECT_TRUE(writeBytes(dir.file(name), Bytes(bytes.begin(), bytes.end())));
    return dir.file(name);
}

// "size at rest: 139.9 tall (...)" of mdlinfo's report.
double restHeight(const std::string& model) {
    const Ran info = run({mdlinfo, model});
    std::smatch m;
    if (!std::regex_search(info.out, m, std::regex("size at rest: ([0-9.]+) tall"))) {
        ADD_FAILURE() << info.all;
        return 0;
    }
    return std::stod(m[1]);
}

const Animation idle{"Idle", {{1, {0, 1, 2}, {0, 5, 0}}}};
const Animation walk{"Walk", {{1, {0, 0.5, 1}, {0, 40, 0}}}};

TEST(MdlconvertCharacters, StandAsTallAsTheGamesCharacterUnlessAskedOtherwise) {
    ScratchDir dir("mdlconvert-characters");
    const std::string in =
        write(dir, "tube.glb", gltfbuild::tubeCharacter(Tube{}, {idle})); // 10 tall
    const double games = restHeight(QUORVEL_RUN_DIR "/homer.mdl");
    ASSERT_GT(games, 100);

    Ran r = run({mdlconvert, in, dir.file("default.mdl")});
    ASSERT_EQ(r.result.status, 0) << r.all;
    EXPECT_NEAR(restHeight(dir.file("default.mdl")), games, 0.15);
    EXPECT_NE(r.out.find("scaled by 13.99 to stand 139.9 units tall"), std::string::npos) << r.out;

    r = run({mdlconvert, in, dir.file("kept.mdl"), "--scale", "1"});
    ASSERT_EQ(r.result.status, 0) << r.all;
    EXPECT_NEAR(restHeight(dir.file("kept.mdl")), 10, 0.05);
    EXPECT_EQ(r.out.find("scaled by"), std::string::npos) << r.out;

    r = run({mdlconvert, in, dir.file("half.mdl"), "--height", "70"});
    ASSERT_EQ(r.result.status, 0) << r.all;
    EXPECT_NEAR(restHeight(dir.file("half.mdl")), 70, 0.05);

    r = run({mdlconvert, in, dir.file("both.mdl"), "--height", "70", "--scale", "2"});
    EXPECT_EQ(r.result.status, 2) << r.all;
}

TEST(MdlconvertCharacters, SaysWhichAnimationEachSlotTheGamesPlayHolds) {
    ScratchDir dir("mdlconvert-characters");
    const std::string in = write(dir, "tube.glb", gltfbuild::tubeCharacter(Tube{}, {idle, walk}));
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The file's order, and the walk where the games walk.
        {{},
         {"sequence 0 (standing): \"Idle\"", "sequence 3 (walking): \"Walk\"",
          "sequence 20 (after a bump): nothing: the games play sequence 0 (the model has 4 "
          "sequences)"}},
        // Names in any case; one animation in two slots.
        {{"--sequence", "0=idle", "--sequence", "3=WALK", "--sequence", "20=walk"},
         {"sequence 0 (standing): \"Idle\"", "sequence 3 (walking): \"Walk\"",
          "sequence 20 (after a bump): \"Walk\""}},
        {{"--sequence", "3=Idle"},
         {"sequence 0 (standing): the rest pose (no animation placed there)",
          "sequence 3 (walking): \"Idle\""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{mdlconvert, in, dir.file("out.mdl")};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        const Ran r = run(argv);
        ASSERT_EQ(r.result.status, 0) << r.all;
        for (const std::string& line : c.lines)
            EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << line << " in\n" << r.out;
        // Each slot that holds an animation poses it as glTF does.
        const tinygltf::Model gltf = [&] {
            tinygltf::TinyGLTF loader;
            tinygltf::Model m;
            std::string error, warning;
            EXPECT_TRUE(loader.LoadBinaryFromFile(&m, &error, &warning, in)) << error;
            return m;
        }();
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("scaled by ([0-9.]+) ")));
        const auto pose = gltfreference::comparePoses(
            gltf, gltfreference::readFile(dir.file("out.mdl")), std::stod(m[1]));
        EXPECT_LT(pose.share(), 0.005) << pose.worstAt;
    }
    const Ran miss = run({mdlconvert, in, dir.file("out.mdl"), "--sequence", "3=Jump"});
    EXPECT_EQ(miss.result.status, 1);
    EXPECT_NE(miss.all.find("no animation named \"Jump\"; the file has \"Idle\", \"Walk\""),
              std::string::npos)
        << miss.all;
}

TEST(MdlconvertCharacters, CountsTheVerticesWeightedToSeveralJointsAmongTheModelsVertices) {
    ScratchDir dir("mdlconvert-characters");
    Tube tube;
    tube.joints = 4, tube.rings = 17, tube.spreadWeights = true;
    tube.repeatPrimitive = true; // every glTF vertex twice: the model holds each once
    const Ran r = run({mdlconvert, write(dir, "tube.glb", gltfbuild::tubeCharacter(tube, {walk})),
                       dir.file("out.mdl")});
    ASSERT_EQ(r.result.status, 0) << r.all;
    // 17 rings of 8; all but the first and last ring lie between two joints.
    EXPECT_NE(r.out.find(" 136 vertices (120 weighted to several joints"), std::string::npos)
        << r.out;
    // They follow blend bones, counted alike in the counts and in what changed.
    std::smatch counts, changed;
    ASSERT_TRUE(std::regex_search(
        r.out, counts,
        std::regex(
            "4 bones and ([0-9]+) blend bones, .* \\(120 weighted to several joints: ([0-9]+) "
            "on blend bones, the others on their heaviest")))
        << r.out;
    ASSERT_TRUE(std::regex_search(r.out, changed,
                                  std::regex("([0-9]+) blend bones added after the 4 bones, "
                                             "following the blend of their joints: ([0-9]+) of "
                                             "the 120 vertices weighted to several joints")))
        << r.out;
    EXPECT_EQ(counts[1], changed[1]);
    EXPECT_EQ(counts[2], changed[2]);
    EXPECT_GT(std::stoi(counts[1]), 0);
    EXPECT_LE(std::stoi(counts[1]), 128 - 4);
    EXPECT_GT(std::stoi(counts[2]), 0);
    EXPECT_LE(std::stoi(counts[2]), 120);
    RecordProperty("blend bones", counts[1].str());
    RecordProperty("vertices on blend bones", counts[2].str());
}

TEST(MdlconvertCharacters, SaysInOneLineWhatWasDroppedOrChanged) {
    ScratchDir dir("mdlconvert-characters");
    Tube tube;
    tube.rigidParts = true, tube.shapeKey = true, tube.normals = false, tube.vertexColours = true;
    tinygltf::Model m = gltfbuild::tubeCharacter(tube, {walk});
    m.skins.push_back(m.skins[0]); // a second skin of the same joints, for a copy of the tube
    tinygltf::Node copy;
    for (const tinygltf::Node& n : m.nodes)
        if (n.name == "body") copy = n;
    copy.name = "body copy";
    copy.skin = 1;
    m.nodes.push_back(copy);
    m.scenes[0].nodes.push_back(int(m.nodes.size() - 1));
    const Ran r = run({mdlconvert, write(dir, "tube.glb", m), dir.file("out.mdl")});
    ASSERT_EQ(r.result.status, 0) << r.all;
    const auto at = r.out.find("\nchanged: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    for (const char* said :
         {"scaled by", "2 skins merged into one skeleton",
          "2 rigid meshes bound to the bone they move with", "shape keys of 2 primitives dropped",
          "vertex colours of 2 primitives baked", "flat normals made for 2 primitives"})
        EXPECT_NE(line.find(said), std::string::npos) << said << " in " << line;
    EXPECT_EQ(run({mdlinfo, dir.file("out.mdl")}).result.status, 0);
}

// 30,000 vertices and 60,000 triangles: more than the games draw. Simplified to what they do, the
// counts said, and still posed as glTF skins it; --max-triangles asks for fewer.
TEST(MdlconvertCharacters, AHeavyCharacterIsSimplifiedToWhatTheGamesDrawAndStillPosedRight) {
    ScratchDir dir("mdlconvert-characters");
    Tube tube;
    tube.joints = 6, tube.rings = 250, tube.segments = 120, tube.spreadWeights = false;
    const tinygltf::Model m = gltfbuild::tubeCharacter(tube, {idle, walk});
    const std::string in = write(dir, "heavy.glb", m);
    // 600 triangles cannot keep the rings between the six bones' regions: those go too.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--max-triangles", "3000"},
          std::vector<std::string>{"--max-triangles", "600"}}) {
        std::vector<std::string> argv{mdlconvert, in, dir.file("heavy.mdl")};
        argv.insert(argv.end(), options.begin(), options.end());
        const Ran r = run(argv);
        ASSERT_EQ(r.result.status, 0) << r.all;
        std::smatch counts;
        ASSERT_TRUE(std::regex_search(r.out, counts,
                                      std::regex("simplified from ([0-9]+) to ([0-9]+) triangles")))
            << r.out;
        EXPECT_EQ(std::stoi(counts[1]), 249 * 120 * 2);
        const int kept = std::stoi(counts[2]);
        EXPECT_LT(kept, 249 * 120 * 2);
        if (!options.empty()) {
            EXPECT_LE(kept, std::stoi(options[1]));
        }
        EXPECT_EQ(r.out.find("the borders between bones too") != std::string::npos,
                  !options.empty() && options[1] == "600")
            << r.out;
        const Ran info = run({mdlinfo, dir.file("heavy.mdl")});
        EXPECT_EQ(info.result.status, 0) << info.all;
        std::smatch scale;
        ASSERT_TRUE(std::regex_search(r.out, scale, std::regex("scaled by ([0-9.]+) ")));
        const auto pose = gltfreference::comparePoses(
            m, gltfreference::readFile(dir.file("heavy.mdl")), std::stod(scale[1]));
        EXPECT_LT(pose.share(), 0.005) << pose.worstAt;
        const std::string asked = options.empty() ? "" : " (--max-triangles " + options[1] + ")";
        RecordProperty("kept triangles" + asked, std::to_string(kept));
        RecordProperty("worst share" + asked, std::to_string(pose.share()));
    }
}

} // namespace
