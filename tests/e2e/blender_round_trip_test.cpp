// Our export of the default character, opened and saved again by Blender (tests/blender/
// round_trip.sh: custom properties kept, the animations' own extras and the joints' order not),
// imported by mdlconvert: the sequences keep their slots, rates and lengths, the controllers their
// bones, and every sequence is posed as Blender's file says, within half a percent of the height.
#include "pose_comparison.h"
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace testsupport;

namespace {

const std::string bin = QUORVEL_BIN_DIR;

// The lines of mdlinfo's report from the heading to the next blank-free heading.
std::string section(const std::string& report, const std::string& heading) {
    const auto at = report.find("\n" + heading);
    if (at == std::string::npos) return "";
    auto end = report.find('\n', at + 1);
    while (end != std::string::npos && end + 1 < report.size() && report[end + 1] == ' ')
        end = report.find('\n', end + 1);
    return report.substr(at + 1, end - at - 1);
}

class BlenderRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        ChildProcess convert({bin + "/mdlconvert", QUORVEL_BLENDER_ROUND_TRIP, model});
        const ExitResult r = convert.wait(120s);
        out = convert.output();
        ASSERT_TRUE(r.exited && r.status == 0) << out << convert.errorOutput();
    }
    ScratchDir dir{"blender-round-trip"};
    std::string model = dir.file("back.mdl");
    std::string out;
};

TEST_F(BlenderRoundTrip, KeepsTheSequencesSlotsAndTheControllersBones) {
    ExitResult result;
    const std::string original =
        runCommand({bin + "/mdlinfo", QUORVEL_RUN_DIR "/homer.mdl"}, {}, 20s);
    const std::string back = runCommand({bin + "/mdlinfo", model}, {}, 20s, &result);
    ASSERT_TRUE(result.exited && result.status == 0) << back;
    EXPECT_NE(back.find("verdict: valid"), std::string::npos);
    const std::string controllers = section(original, "controllers (");
    EXPECT_FALSE(controllers.empty());
    EXPECT_EQ(section(back, "controllers ("), controllers);
    // Each sequence's slot, name, rate and frame count (the export poses blends at their start and
    // the groups come back with --groups only).
    const auto rows = [](const std::string& table) {
        std::vector<std::string> out;
        std::istringstream in(table);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string slot, name, fps, frames;
            fields >> slot >> name >> fps >> frames;
            out.push_back(slot + " " + name + " " + fps + " " + frames);
        }
        return out;
    };
    const auto want = rows(section(original, "sequences (")),
               got = rows(section(back, "sequences ("));
    EXPECT_GT(want.size(), 20u);
    EXPECT_EQ(got, want);
    EXPECT_NE(out.find("sequence 3 (walking): \"walk\"\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("scaled by"), std::string::npos) << "our character keeps its units:\n"
                                                        << out;
}

TEST_F(BlenderRoundTrip, PosesEverySequenceAsBlendersFileSays) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string error, warning;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&gltf, &error, &warning, QUORVEL_BLENDER_ROUND_TRIP))
        << error;
    const auto r = gltfreference::comparePoses(gltf, gltfreference::readFile(model), 1.0);
    EXPECT_TRUE(r.animationsMissing.empty());
    EXPECT_EQ(int(r.worstBySequence.size()), int(gltf.animations.size()));
    EXPECT_EQ(r.unpaired, 0u);
    for (const auto& [name, worst] : r.worstBySequence) {
        EXPECT_LT(worst / r.height, 0.005) << name << " (worst at " << r.worstAt << ")";
        RecordProperty("worst share of the height, " + name, std::to_string(worst / r.height));
    }
}

} // namespace
