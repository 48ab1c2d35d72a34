// mdlconvert run as a user runs it, on glTF files that the studio format cannot hold or that are
// malformed on purpose: each ends with one line naming the problem and status 1, never a crash.
// The files are made with tinygltf from the test helpers' small skinned character, then spoiled.
#include "crafted_gltf.h"
#include "process.h"
#include "scratch.h"

#include <tiny_gltf.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>

using namespace testsupport;

namespace {

// Builds small glTF models in memory, writes them to a scratch folder and runs the converter on
// them, judging it by its exit status, its output and the file it leaves. character() makes the
// base model through addAccessor(), spoiled() applies one change to it, and json(), glb() and
// text() turn the result into bytes. A table of such files feeds one parameterised test for the
// refusals; plain tests cover a good import, a mesh that must be split and wrong arguments. The
// spoiling code finds its data by accessor number, so the order in which character() adds
// accessors must be kept.
const std::string mdlconvert = QUORVEL_BIN_DIR "/mdlconvert";

using craftedgltf::addAccessor;
using craftedgltf::Bytes;
using craftedgltf::character;
using craftedgltf::glb;
using craftedgltf::json;
using craftedgltf::text;

// One file to refuse. The bytes come from a function so that each model is built when its test
// runs, not while the table is initialised.
struct Case {
    const char* name;
    const char* file; // written into the scratch folder
    std::function<Bytes()> bytes;
    const char* says; // part of the one line
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MdlconvertRefuses : public ::testing::TestWithParam<Case> {};

TEST_P(MdlconvertRefuses, WithOneLineAndStatusOne) {
    const Case& c = GetParam();
    ScratchDir dir("mdlconvert-cli");
    ASSERT_TRUE(writeBytes(dir.file(c.file), c.bytes()));
    ChildProcess child({mdlconvert, dir.file(c.file), dir.file("out.mdl")});
    const ExitResult result = child.wait(60s);
    const std::string out = child.errorOutput(); // the one line goes to standard error
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.status, 1) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mdl")));
}

// Changes a fresh default character of 3 joints and 4 triangles, so one case cannot affect
// another.
tinygltf::Model spoiled(const std::function<void(tinygltf::Model&)>& change) {
    tinygltf::Model m = character();
    change(m);
    return m;
}

const Case cases[] = {
    {"JointsPastTheBoneLimit", "many.gltf", [] { return text(json(character(129))); },
     "the character has 129 bones (joints and moving parts), more than the 128 a model holds"},
    {"ControllersPastTheLimit", "ctl.gltf",
     [] {
         return text(json(spoiled([](tinygltf::Model& m) {
             tinygltf::Value::Object controller;
             controller["kind"] = tinygltf::Value(8);
             tinygltf::Value::Array list(5, tinygltf::Value(controller));
             tinygltf::Value::Object extras;
             extras["controllers"] = tinygltf::Value(list);
             m.scenes[0].extras = tinygltf::Value(extras);
         })));
     },
     "5 controllers, more than 4"},
    {"BadJson", "bad.gltf",
     [] { return text("{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [}"); }, "invalid glTF"},
    {"JsonNestedTooDeep", "deep.gltf",
     [] {
         return text("{\"asset\":{\"version\":\"2.0\"},\"extras\":" + std::string(5000, '[') +
                     std::string(5000, ']') + "}");
     },
     "nested deeper than 64 levels"},
    {"AccessorPastItsBuffer", "long.glb",
     [] { return glb(spoiled([](tinygltf::Model& m) { m.accessors[0].count = 100000; })); },
     "accessor 0 lies outside its buffer view"},
    {"HugeCount", "huge.gltf",
     [] {
         return text(json(spoiled([](tinygltf::Model& m) { m.accessors[0].count = 1u << 30; })));
     },
     "too many"},
    {"IndexOutOfRange", "index.glb",
     [] {
         return glb(spoiled([](tinygltf::Model& m) {
             auto& data = m.buffers[0].data;
             const auto& view = m.bufferViews[std::size_t(m.accessors[3].bufferView)];
             const std::uint16_t past = 60000;
             std::memcpy(&data[view.byteOffset + 2], &past, 2);
         }));
     },
     "an index names a vertex past the primitive's end"},
    {"JointIndexPastTheSkin", "joint.glb",
     [] {
         return glb(spoiled([](tinygltf::Model& m) {
             auto& data = m.buffers[0].data;
             data[m.bufferViews[std::size_t(m.accessors[1].bufferView)].byteOffset] = 200;
         }));
     },
     "a vertex names joint 200; the skin has 3 joints"},
    {"GlbChunkPastTheEnd", "chunk.glb",
     [] {
         Bytes b = glb(character());
         const std::uint32_t huge = 0x7ffffff0;
         std::memcpy(&b[12], &huge, 4);
         return b;
     },
     "chunk lengths outside the file"},
    {"SkinNamingAMissingJoint", "skins.gltf",
     [] {
         return text(json(spoiled([](tinygltf::Model& m) { m.skins[0].joints.push_back(99); })));
     },
     "the skin names a missing joint node"},
    {"AnimationsTooLongInAll", "long.gltf",
     [] {
         return text(json(spoiled([](tinygltf::Model& m) {
             // Many small animations naming one key pair that lasts five minutes.
             tinygltf::Animation a = m.animations[0];
             const std::vector<float> times{0, 300};
             auto& data = m.buffers[0].data;
             const auto& view = m.bufferViews[std::size_t(
                 m.accessors[std::size_t(a.samplers[0].input)].bufferView)];
             std::memcpy(&data[view.byteOffset], times.data(), 8);
             m.accessors[std::size_t(a.samplers[0].input)].maxValues = {300};
             for (int i = 0; i < 200; ++i) m.animations.push_back(a);
         })));
     },
     "bone frames in all"},
    {"ChildCycle", "cycle.gltf",
     [] { return text(json(spoiled([](tinygltf::Model& m) { m.nodes[2].children = {0}; }))); },
     "cycle"},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, MdlconvertRefuses, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Also the control for the refusals: the base character is accepted, so what a spoiled copy is
// refused for is the change made to it.
TEST(MdlconvertCli, ImportsTheUnspoiledCharacterWithAnAnimationAtItsSlot) {
    ScratchDir dir("mdlconvert-cli");
    ASSERT_TRUE(writeBytes(dir.file("ok.glb"), glb(character())));
    ExitResult result;
    const std::string out = runCommand(
        {mdlconvert, dir.file("ok.glb"), dir.file("OK.MDL"), "--sequence", "2=Wave", "--fps", "10"},
        {}, 60s, &result);
    ASSERT_TRUE(result.exited && result.status == 0) << out;
    const std::string info =
        runCommand({QUORVEL_BIN_DIR "/mdlinfo", dir.file("OK.MDL")}, {}, 20s, &result);
    EXPECT_EQ(result.status, 0) << info;
    EXPECT_NE(info.find("    0 rest pose "), std::string::npos) << info;
    // One second at 10 frames per second gives 11 frames, because both end keys are counted.
    EXPECT_NE(info.find("    2 Wave                10     11 "), std::string::npos) << info;
}

// 700 separate triangles do not fit one submodel (2048 vertices): the first 682 fill one body
// part and the rest go into a second, both drawn.
TEST(MdlconvertCli, SplitsAMeshTooBigForOneSubmodelIntoBodyParts) {
    ScratchDir dir("mdlconvert-cli");
    ASSERT_TRUE(writeBytes(dir.file("big.glb"), glb(character(3, 700))));
    ExitResult result;
    const std::string out =
        runCommand({mdlconvert, dir.file("big.glb"), dir.file("big.mdl")}, {}, 60s, &result);
    ASSERT_TRUE(result.exited && result.status == 0) << out;
    // A triangle is not divided between parts: 2048 / 3 leaves room for 682 whole triangles, or
    // 2046 vertices, and the other 18 triangles bring 54. The total of 2100 shows that none was
    // lost.
    EXPECT_NE(out.find("2 body parts, 2100 vertices"), std::string::npos) << out;
    const std::string info =
        runCommand({QUORVEL_BIN_DIR "/mdlinfo", dir.file("big.mdl")}, {}, 20s, &result);
    EXPECT_EQ(result.status, 0) << info;
    EXPECT_NE(info.find("body                          2046 vertices"), std::string::npos) << info;
    EXPECT_NE(info.find("body 2                          54 vertices"), std::string::npos) << info;
}

// Names in a stranger's file reach the terminal escaped, on standard output and standard error
// alike: no escape sequence, no bell, and no line of the file's own making.
TEST(MdlconvertCli, PrintsTheFilesNamesWithTerminalControlsEscaped) {
    ScratchDir dir("mdlconvert-cli");
    tinygltf::Model m = character();
    m.animations[0].name = "Wave\x1b]0;owned\x07\nmdlconvert: done";
    ASSERT_TRUE(writeBytes(dir.file("names.glb"), glb(m)));
    const auto run = [&](const std::vector<std::string>& extra, int status) {
        std::vector<std::string> argv{mdlconvert, dir.file("names.glb"), dir.file("names.mdl")};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ChildProcess child(argv, dir.path().string(), {});
        const ExitResult r = child.wait(60s);
        EXPECT_TRUE(r.exited && r.status == status) << child.output() << child.errorOutput();
        return child.output() + child.errorOutput();
    };
    for (const std::string& printed :
         {run({"--sequence", "3=Wave\x1b]0;owned\x07\nmdlconvert: done"}, 0),
          run({"--sequence", "3=nosuch"}, 1)}) {
        EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
        EXPECT_EQ(printed.find('\x07'), std::string::npos) << printed;
        EXPECT_EQ(printed.find("\nmdlconvert: done"), std::string::npos) << printed;
        EXPECT_NE(printed.find("Wave\\x1b]0;owned\\x07\\x0amdlconvert: done"), std::string::npos)
            << printed;
    }
}

TEST(MdlconvertCli, WrongCommandLinesEndWithStatusTwo) {
    // In turn: no output name, two .mdl names, --body with a .glb input, --fps with a .mdl input,
    // and a sequence slot that is not a number. The first list spells out its type so that the
    // element type of the whole list can be deduced.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"a.mdl"},
                                                 {"a.mdl", "b.mdl"},
                                                 {"a.glb", "b.mdl", "--body", "1"},
                                                 {"a.mdl", "b.glb", "--fps", "30"},
                                                 {"a.glb", "b.mdl", "--sequence", "x=Walk"}}) {
        std::vector<std::string> argv{mdlconvert};
        argv.insert(argv.end(), args.begin(), args.end());
        ExitResult result;
        runCommand(argv, {}, 20s, &result);
        // Status 2 marks a wrong command line, as opposed to the 1 given for a refused file.
        EXPECT_TRUE(result.exited && result.status == 2) << args.back();
    }
}

} // namespace
