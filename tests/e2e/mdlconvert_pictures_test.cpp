// The default character exported to glTF and imported again looks as the original does in
// mdlview's pictures, at several sequences and frames.
//
// Tolerance: the round trip moves vertices by less than 1e-4 model units (the unit round-trip
// test), about 1/3000 of a pixel at this size, so at most a pixel on an edge can change coverage;
// the textures come back through libimagequant, which keeps pictures of 256 colours or fewer
// exactly. So at most 0.2% of the pixels may differ, none of them by more than half the range.
// (Measured: no pixel differs.)
#include "picture.h"
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const std::string bin = QUORVEL_BIN_DIR;

struct Shot {
    const char* sequence;
    const char* frame;
    const char* yaw;
};

TEST(MdlconvertPictures, RoundTripLooksLikeTheOriginal) {
    ScratchDir dir("mdlconvert-pictures");
    ExitResult result;
    std::string out =
        runCommand({bin + "/mdlconvert", QUORVEL_RUN_DIR "/homer.mdl", dir.file("homer.glb")}, {},
                   60s, &result);
    ASSERT_TRUE(result.exited && result.status == 0) << out;
    out = runCommand({bin + "/mdlconvert", dir.file("homer.glb"), dir.file("back.mdl")}, {}, 60s,
                     &result);
    ASSERT_TRUE(result.exited && result.status == 0) << out;
    for (const Shot& s : {Shot{"idle", "0", "30"}, Shot{"walk", "7.5", "120"},
                          Shot{"wave", "13", "-60"}, Shot{"bump", "20", "200"}}) {
        Picture pictures[2];
        const std::string models[2] = {QUORVEL_RUN_DIR "/homer.mdl", dir.file("back.mdl")};
        for (int i = 0; i < 2; ++i) {
            const std::string png = dir.file(std::to_string(i) + ".png");
            out = runCommand({bin + "/mdlview", "--shot", png, "--sequence", s.sequence, "--frame",
                              s.frame, "--yaw", s.yaw, "--size", "320x320", models[i]},
                             {}, 60s, &result);
            ASSERT_TRUE(result.exited && result.status == 0) << out;
            ASSERT_TRUE(pictures[i].load(png));
        }
        ASSERT_EQ(pictures[0].width, pictures[1].width);
        ASSERT_EQ(pictures[0].height, pictures[1].height);
        long differing = 0;
        int largest = 0;
        for (std::size_t i = 0; i < pictures[0].rgb.size(); i += 3) {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(int(pictures[0].rgb[i + std::size_t(c)]) -
                                         int(pictures[1].rgb[i + std::size_t(c)])));
            differing += d > 0;
            largest = std::max(largest, d);
        }
        const long pixels = long(pictures[0].rgb.size() / 3);
        EXPECT_LE(differing, pixels / 500) << s.sequence << " frame " << s.frame;
        EXPECT_LE(largest, 128) << s.sequence << " frame " << s.frame;
    }
}

} // namespace
