// mdlconvert on the crafted glTF files of the test helpers (crafted_gltf.h), run as a user runs
// it: each file it refuses ends in one line on standard error, "mdlconvert: FILE: reason", status
// 1 and no model written; each file it accepts gives a model the games' validator loads, with
// every posed vertex finite, and (where the kind has a plain twin) posed like the plain file's.
#include "crafted_gltf.h"
#include "posed_model.h"
#include "process.h"
#include "scratch.h"

#include "studio/mesh_prepare.h"
#include "studio/model_files.h"
#include "studio/pose.h"
#include "studio/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace testsupport;

namespace {

const std::string mdlconvert = QUORVEL_BIN_DIR "/mdlconvert";

struct Outcome {
    ExitResult result;
    std::string out, err;
};

Outcome convert(const std::string& input, const std::string& output) {
    ChildProcess child({mdlconvert, input, output});
    Outcome r;
    r.result = child.wait(30s);
    if (r.result.timedOut) child.kill();
    r.out = child.output();
    r.err = child.errorOutput();
    return r;
}

// Every vertex of body 0 posed at the rest of sequence 0 frame 0, in model space.
std::vector<Vec3> restVertices(const std::string& path) {
    return posedmodel::pose(path, 0, 0).vertices;
}

// Every float the model file stores for its bones and controllers is finite.
void expectFiniteRecords(const std::string& path) {
    const Bytes main = readBytes(path);
    ASSERT_GE(main.size(), sizeof(ModelHeader));
    const auto& header = *reinterpret_cast<const ModelHeader*>(main.data());
    for (int b = 0; b < header.boneCount; ++b) {
        const auto& bone = *recordAt<BoneRecord>(main.data(), header.boneOffset, b);
        for (int c = 0; c < 6; ++c)
            EXPECT_TRUE(std::isfinite(bone.defaultValue[c]) && std::isfinite(bone.valueScale[c]))
                << "bone " << b << " channel " << c;
    }
    for (int i = 0; i < header.boneControllerCount; ++i) {
        const auto& c =
            *recordAt<BoneControllerRecord>(main.data(), header.boneControllerOffset, i);
        EXPECT_TRUE(std::isfinite(c.rangeStart) && std::isfinite(c.rangeEnd)) << "controller " << i;
    }
}

class CraftedGltf : public ::testing::TestWithParam<craftedgltf::Kind> {};

TEST_P(CraftedGltf, EndsInAValidModelOrOneLine) {
    const craftedgltf::Kind& kind = GetParam();
    ScratchDir dir("mdlconvert-crafted");
    if (kind.make) kind.make(dir.path());
    const std::string input = dir.file(kind.input), output = dir.file("out.mdl");
    const Outcome run = convert(input, output);
    // CRAFTED_GLTF_KEEP=FOLDER keeps each kind's files there, to look at by hand.
    if (const char* keep = std::getenv("CRAFTED_GLTF_KEEP"))
        std::filesystem::copy(dir.path(), std::filesystem::path(keep) / kind.name,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::skip_symlinks);
    ASSERT_TRUE(run.result.exited)
        << "signal " << run.result.signal << (run.result.timedOut ? " (timed out)" : "") << run.err;
    EXPECT_EQ(run.result.status, kind.status) << run.out << run.err;
    if (kind.status != 0) {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("mdlconvert: " + input + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(kind.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_FALSE(std::filesystem::exists(output + ".part"));
        return;
    }
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(kind.says), std::string::npos) << run.out;
    ExitResult info;
    const std::string lines = runCommand({QUORVEL_BIN_DIR "/mdlinfo", output}, {}, 20s, &info);
    EXPECT_EQ(info.status, 0) << lines;
    expectFiniteRecords(output);
    const std::vector<Vec3> posed = restVertices(output);
    ASSERT_FALSE(posed.empty());
    for (const Vec3& v : posed)
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    if (std::filesystem::exists(dir.file("plain.glb"))) {
        const Outcome plainRun = convert(dir.file("plain.glb"), dir.file("plain.mdl"));
        ASSERT_EQ(plainRun.result.status, 0) << plainRun.err;
        // The same size in the file's units: any scale to the games' height is the same.
        const auto scaled = [](const std::string& out) {
            const std::size_t at = out.find("scaled by ");
            return at == std::string::npos ? std::string()
                                           : out.substr(at, out.find(' ', at + 10) - at);
        };
        EXPECT_EQ(scaled(run.out), scaled(plainRun.out));
        const std::vector<Vec3> plain = restVertices(dir.file("plain.mdl"));
        ASSERT_EQ(posed.size(), plain.size());
        for (std::size_t i = 0; i < posed.size(); ++i) {
            EXPECT_NEAR(posed[i].x, plain[i].x, 0.01) << i;
            EXPECT_NEAR(posed[i].y, plain[i].y, 0.01) << i;
            EXPECT_NEAR(posed[i].z, plain[i].z, 0.01) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CraftedGltf, ::testing::ValuesIn(craftedgltf::kinds()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace

namespace {

// Our export reads back whatever its file name: the URIs of its .bin and pictures are the names
// percent-encoded, and the files carry the names themselves.
TEST(MdlconvertNames, ExportReadsBackWhateverItsName) {
    ScratchDir dir("mdlconvert-names");
    for (const std::string stem : {"a%41b", "two words#1", "caf\xc3\xa9?"}) {
        SCOPED_TRACE(stem);
        ExitResult result;
        const std::string out = runCommand(
            {mdlconvert, QUORVEL_RUN_DIR "/homer.mdl", dir.file(stem + ".gltf")}, {}, 60s, &result);
        ASSERT_EQ(result.status, 0) << out;
        EXPECT_TRUE(std::filesystem::exists(dir.file(stem + ".bin")));
        EXPECT_TRUE(std::filesystem::exists(dir.file(stem + "_0.png")));
        const Outcome back = convert(dir.file(stem + ".gltf"), dir.file("back.mdl"));
        EXPECT_EQ(back.result.status, 0) << back.err;
    }
}

// A model whose texture file cannot be written leaves no file behind, nor a main file that names
// a texture file that is not there.
TEST(MdlconvertNames, AFailedWriteLeavesNoFileBehind) {
    ScratchDir dir("mdlconvert-names");
    ASSERT_TRUE(writeBytes(dir.file("in.glb"), craftedgltf::glb(craftedgltf::character())));
    std::filesystem::create_directory(dir.file("outT.mdl"));
    ChildProcess child({mdlconvert, dir.file("in.glb"), dir.file("out.mdl"), "--texture-file"});
    const ExitResult result = child.wait(60s);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(child.errorOutput(), "mdlconvert: " + dir.file("outT.mdl") +
                                       ": unable to write (a folder of that name is in the way)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mdl")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mdl.part")));
}

} // namespace
