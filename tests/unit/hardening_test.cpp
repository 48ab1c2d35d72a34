// What the fuzzers rely on, and the faults they found. The framing must carry a model's files
// through a fuzzer input unchanged, and every seed model must load, or the model fuzzers would
// start from nothing but rejected inputs. The chrome case is an input the draw fuzzer found; the
// crafted models are the two whose texture upload wrote over bytes read later.
#include "crafted_models.h"
#include "model_framing.h"
#include "seed_models.h"
#include "studio_draw_fixtures.h"
#include "upload_names.h"

#include "studio/lighting.h"
#include "studio/model_files.h"
#include "studio/model_validate.h"
#include "studio/pose.h"
#include "studio/texture_upload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
Bytes spanBytes(std::span<const std::uint8_t> s) {
    return Bytes(s.begin(), s.end());
}

TEST(FuzzFraming, SplitGivesBackTheJoinedFiles) {
    struct Case {
        const char* what;
        Bytes main, texture;
        std::vector<Bytes> groups;
    };
    const Case cases[] = {
        {"main only", bytes("MAIN"), {}, {}},
        {"main and texture", bytes("MAIN"), bytes("TEX"), {}},
        {"empty texture, two groups", bytes("MAIN"), {}, {{}, bytes("G1"), bytes("G22")}},
        {"separator-like bytes inside a file", bytes("|MDLFIL|MAIN|"), bytes("T|"), {}},
        {"empty main", {}, bytes("TEX"), {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes joined = joinModelInput(c.main, c.texture, c.groups);
        const ModelInput split = splitModelInput(joined);
        EXPECT_EQ(spanBytes(split.main), c.main);
        EXPECT_EQ(spanBytes(split.texture), c.texture);
        if (c.groups.size() > 1) {
            ASSERT_EQ(split.groups.size(), c.groups.size());
            for (std::size_t n = 1; n < c.groups.size(); ++n)
                EXPECT_EQ(split.groups[n], c.groups[n]);
        } else {
            EXPECT_TRUE(split.groups.empty());
        }
    }
}

// Loaded through the framing as the fuzzers do, then every sequence posed at a middle frame.
TEST(FuzzSeeds, EverySeedModelLoadsAndPoses) {
    for (const auto& [name, desc] : seedModels()) {
        SCOPED_TRACE(name);
        const mdl::ModelFiles files = mdl::writeModel(desc);
        const Bytes input = joinModelInput(files.main, files.texture, files.groups);
        const ModelInput split = splitModelInput(input);
        ModelInstance instance;
        const auto problem = loadModelFromBytes(instance, split.main, split.texture, split.groups,
                                                nameTexturesWithoutGl);
        ASSERT_FALSE(problem) << problem->reason;
        for (int s = 0; s < instance.header().sequenceCount; ++s) {
            instance.selectSequence(s);
            instance.stepFrame(0.05f);
            setupBones(instance);
            for (int b = 0; b < instance.header().boneCount; ++b)
                EXPECT_TRUE(std::isfinite(boneTransforms[b].m[0][3])) << "sequence " << s;
        }
    }
}

// Both crafted main files passed the model check and then read far out of bounds once the upload
// had written its names. They are refused, naming the texture and what its name would land on,
// and the instance is left without the model.
TEST(CraftedModels, AreRefusedBeforeAnyUpload) {
    for (const CraftedModel& crafted : craftedModels()) {
        SCOPED_TRACE(crafted.name);
        ModelInstance instance;
        startUploadNames(0);
        const auto problem = loadModelFromBytes(instance, crafted.main, {}, {}, nameTexturesVaried);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->file, ModelFileKind::main);
        EXPECT_EQ(problem->reason, crafted.reason);
        EXPECT_EQ(instance.modelData, nullptr);
    }
}

// A damaged file can hold a NaN or huge normal; its chrome texel coordinates must still be
// defined (the float-to-int conversion of NaN or of 1e30 is undefined behaviour).
TEST(ChromeCoordinates, DamagedNormalsGiveDefinedTexels) {
    const auto loaded = studiofixture::load(seedModels()[0].second);
    ASSERT_TRUE(loaded);
    ModelInstance& instance = loaded->instance;
    setupBones(instance);
    ++drawCounter;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vec3 normal;
        bool inUnitRange;
    };
    const Case cases[] = {
        {"unit normal", {0, 0, 1}, true},
        {"NaN normal", {nan, 0, 0}, true},
        {"huge normal", {1e30f, 1e30f, 1e30f}, false},
        {"huge negative normal", {-1e30f, -1e30f, -1e30f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChromeCoord coord = chromeTexCoords(instance, 0, c.normal);
        if (c.inUnitRange) {
            EXPECT_GE(coord.s, 0);
            EXPECT_LE(coord.s, 64);
            EXPECT_GE(coord.t, 0);
            EXPECT_LE(coord.t, 64);
        } else {
            // Clamped, not wrapped around: a huge normal lands far outside 0..64 on its own side.
            const long long s = std::llabs(coord.s), t = std::llabs(coord.t);
            EXPECT_GT(s + t, 64);
            EXPECT_LE(s, 1 << 20);
            EXPECT_LE(t, 1 << 20);
        }
    }
}

// Channels aimed into one shared chain of runs, as a hostile file can aim all of them. The
// validator walks each run once and remembers what every position covers; the verdicts must stay
// those of a walk from each channel's own start.
class SharedRunChain : public ::testing::Test {
  protected:
    // Two bones, one sequence per frame count, no stored animation; the stream is appended at the
    // end of the main file, and channel (sequence, bone, channel) -> run index in `aims` points
    // there (run index into `runStarts`).
    struct Aim {
        int sequence, bone, channel, run;
    };
    static std::optional<ModelProblem> validate(const Bytes& stream,
                                                const std::vector<int>& runStarts,
                                                const std::vector<int>& frameCounts,
                                                const std::vector<Aim>& aims) {
        mdl::ModelDesc desc;
        desc.name = "shared";
        desc.bones = {{"a", -1}, {"b", 0}};
        for (std::size_t i = 0; i < frameCounts.size(); ++i) {
            mdl::SequenceDesc seq;
            seq.name = "s" + std::to_string(i);
            seq.blends = {mdl::BlendSet(2)};
            desc.sequences.push_back(seq);
        }
        desc.texturesInSeparateFile = true;
        mdl::ModelFiles files = mdl::writeModel(desc);
        Bytes& main = files.main;
        const std::int64_t streamAt = std::int64_t(main.size());
        main.insert(main.end(), stream.begin(), stream.end());
        const ModelHeader& header = *recordAt<ModelHeader>(main.data(), 0);
        const std::int32_t groupData =
            recordAt<SequenceGroupRecord>(main.data(), header.sequenceGroupOffset)->groupDataOffset;
        for (std::size_t i = 0; i < frameCounts.size(); ++i)
            recordAt<SequenceRecord>(main.data(), header.sequenceOffset, int(i))->frameCount =
                frameCounts[i];
        for (const Aim& aim : aims) {
            const auto* seq =
                recordAt<SequenceRecord>(main.data(), header.sequenceOffset, aim.sequence);
            const std::int64_t record = groupData + seq->animOffset + 12 * aim.bone;
            const auto offset = std::uint16_t(streamAt + runStarts[aim.run] - record);
            std::memcpy(&main[record + 2 * aim.channel], &offset, 2);
        }
        ModelBytes bytes;
        bytes.main = main;
        bytes.texture = files.texture;
        return validateModel(bytes);
    }
};

TEST_F(SharedRunChain, VerdictsAreThoseOfEachChannelsOwnWalk) {
    // Runs at bytes 0, 4 and 8: four frames, two frames, then an empty run.
    const Bytes stream = {1, 4, 10, 0, 1, 2, 20, 0, 0, 0};
    const std::vector<int> runs = {0, 4, 8};
    struct Case {
        const char* what;
        std::vector<int> frameCounts;
        std::vector<Aim> aims;
        const char* problem; // nullptr: valid
    };
    const Case cases[] = {
        {"every channel of two sequences on the chain's start",
         {6, 3},
         {{0, 0, 0, 0}, {0, 0, 5, 0}, {0, 1, 3, 0}, {1, 0, 1, 0}, {1, 1, 4, 0}},
         nullptr},
        {"one frame more than the chain covers",
         {7},
         {{0, 0, 0, 0}, {0, 1, 0, 0}},
         "sequence 0 blend 0 bone 0 channel 0: run at frame 6 counts 0 of 0"},
        {"joining part-way after a walk from the start",
         {6},
         {{0, 0, 0, 0}, {0, 1, 2, 1}},
         "sequence 0 blend 0 bone 1 channel 2: run at frame 2 counts 0 of 0"},
        {"joining part-way before any walk from the start",
         {3, 6},
         {{0, 0, 0, 1}, {1, 1, 0, 0}},
         "sequence 0 blend 0 bone 0 channel 0: run at frame 2 counts 0 of 0"},
        {"aimed at the empty run",
         {1},
         {{0, 1, 5, 2}},
         "sequence 0 blend 0 bone 1 channel 5: run at frame 0 counts 0 of 0"},
        {"short sequences on the joined chain",
         {2, 4},
         {{0, 0, 0, 1}, {1, 1, 1, 0}, {1, 0, 4, 1}},
         "sequence 1 blend 0 bone 0 channel 4: run at frame 2 counts 0 of 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto problem = validate(stream, runs, c.frameCounts, c.aims);
        if (!c.problem) {
            EXPECT_FALSE(problem) << problem->reason;
        } else {
            ASSERT_TRUE(problem);
            EXPECT_EQ(problem->reason, c.problem);
        }
    }

    // A chain that ends at the end of the file rather than at an empty run.
    const Bytes open = {1, 4, 10, 0, 1, 2, 20, 0};
    const auto problem = validate(open, {0, 4}, {3, 7}, {{0, 0, 0, 1}, {1, 0, 0, 0}});
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->reason, "sequence 0 blend 0 bone 0 channel 0: runs stop at frame 2 of 3");
}

// Many channels aimed at the start of one long chain use up the validator's quick walks (it stops
// walking a channel as soon as its frames are covered, within a budget of steps); the channels
// after that must get the same verdicts from the remembered coverage.
TEST_F(SharedRunChain, VerdictsHoldOnceTheQuickWalksRunOut) {
    constexpr int runCount = 300; // one frame each, then an empty run
    Bytes stream;
    for (int r = 0; r < runCount; ++r) stream.insert(stream.end(), {1, 1, std::uint8_t(r), 0});
    stream.insert(stream.end(), {0, 0});
    std::vector<int> frameCounts(10, runCount);
    std::vector<Aim> aims;
    for (int sequence = 0; sequence < 11; ++sequence)
        for (int bone = 0; bone < 2; ++bone)
            for (int channel = 0; channel < 6; ++channel)
                aims.push_back({sequence, bone, channel, 0});

    frameCounts.push_back(runCount);
    const auto valid = validate(stream, {0}, frameCounts, aims);
    EXPECT_FALSE(valid) << valid->reason;

    frameCounts.back() = runCount + 1;
    const auto problem = validate(stream, {0}, frameCounts, aims);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->reason,
              "sequence 10 blend 0 bone 0 channel 0: run at frame 300 counts 0 of 0");
}

} // namespace
