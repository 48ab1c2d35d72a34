// What the fuzzers rely on, and the faults they found. The framing must carry a model's files
// through a fuzzer input unchanged, and every seed model must load, or the model fuzzers would
// start from nothing but rejected inputs. The chrome case is an input the draw fuzzer found.
#include "model_framing.h"
#include "seed_models.h"

#include "studio/lighting.h"
#include "studio/model_files.h"
#include "studio/pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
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

void noUpload(TextureRecord& record, const std::uint8_t*, const std::uint8_t*) {
    record.pixelOffset = 1;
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
        const auto problem =
            loadModelFromBytes(instance, split.main, split.texture, split.groups, noUpload);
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

// A damaged file can hold a NaN or huge normal; its chrome texel coordinates must still be
// defined (the float-to-int conversion of NaN or of 1e30 is undefined behaviour).
TEST(ChromeCoordinates, DamagedNormalsGiveDefinedTexels) {
    const mdl::ModelFiles files = mdl::writeModel(seedModels()[0].second);
    ModelInstance instance;
    ASSERT_FALSE(loadModelFromBytes(instance, files.main, files.texture, files.groups, noUpload));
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

} // namespace
