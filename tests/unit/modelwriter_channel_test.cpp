// The run-length encoding of animation channels: exact bytes where the format gives them, run
// shapes at the 255-frame limit, and a lossless round trip for every case.
#include "modelwriter_runs.h"
#include "tools/modelwriter/model_writer.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Runs = std::vector<std::pair<int, int>>;

// Neighbouring frames differ, so no frame can be left to a run's repeated tail and each value has
// to be stored.
mdl::ChannelFrames ramp(int count, int start = 0) {
    mdl::ChannelFrames frames;
    for (int i = 0; i < count; ++i) frames.push_back(std::int16_t(start + i));
    return frames;
}

mdl::ChannelFrames repeat(int count, std::int16_t value) {
    return mdl::ChannelFrames(std::size_t(count), value);
}

mdl::ChannelFrames concat(mdl::ChannelFrames a, const mdl::ChannelFrames& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The runs are compared for every case, the bytes only where some are listed.
struct EncodeCase {
    const char* name;
    mdl::ChannelFrames frames;
    Runs runs;   // expected (validCount, totalCount) of each run
    Bytes bytes; // expected stream, when given
};

TEST(EncodeChannel, RunsMatchTheFramesAndRoundTrip) {
    // In the format example, run {2, 4} stores 10 and 20 and holds the 20 for two more frames; {1,
    // 1} then stores 30. Values are little-endian int16, so 10 is 0A 00. In the tail case
    // ramp(254) ends in 253, the value then repeated: the first run takes one repeat to reach 255
    // frames, and nine remain for a second run.
    const EncodeCase cases[] = {
        {"format example",
         {10, 20, 20, 20, 30},
         {{2, 4}, {1, 1}},
         {0x02, 0x04, 0x0A, 0x00, 0x14, 0x00, 0x01, 0x01, 0x1E, 0x00}},
        {"constant", repeat(6, 7), {{1, 6}}, {0x01, 0x06, 0x07, 0x00}},
        {"single negative frame", {-2}, {{1, 1}}, {0x01, 0x01, 0xFE, 0xFF}},
        {"alternating",
         {1, -1, 1, -1, 1},
         {{5, 5}},
         {0x05, 0x05, 0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00}},
        {"repeat then change then repeat",
         {1, 1, 2, 2},
         {{1, 2}, {1, 2}},
         {0x01, 0x02, 0x01, 0x00, 0x01, 0x02, 0x02, 0x00}},
        {"int16 extremes", {-32768, 32767}, {{2, 2}}, {0x02, 0x02, 0x00, 0x80, 0xFF, 0x7F}},
        {"300 constant frames",
         repeat(300, 5),
         {{1, 255}, {1, 45}},
         {0x01, 0xFF, 0x05, 0x00, 0x01, 0x2D, 0x05, 0x00}},
        {"300 changing frames", ramp(300), {{255, 255}, {45, 45}}, {}},
        {"tail reaches the run limit",
         concat(ramp(254), repeat(10, 253)),
         {{254, 255}, {1, 9}},
         {}},
        {"change right after a full run", concat(repeat(255, 3), {4}), {{1, 255}, {1, 1}}, {}},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes encoded = mdl::encodeChannel(c.frames);
        if (!c.bytes.empty()) {
            EXPECT_EQ(encoded, c.bytes);
        }
        const DecodedChannel decoded =
            decodeRuns(encoded.data(), encoded.size(), int(c.frames.size()));
        // An assertion, since the decoded runs and values mean nothing after an error.
        ASSERT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.runs, c.runs);
        EXPECT_EQ(decoded.values, c.frames);
        // The decoder stops once it has its frames; the comparison shows that the encoder wrote
        // nothing beyond them.
        EXPECT_EQ(decoded.bytes, encoded.size()) << "bytes after the last run";
    }
}

// A channel without frames has no run at all, not a run of length zero. The layout tests see the
// same case as an animation offset of 0.
TEST(EncodeChannel, NoFramesGiveNoStream) {
    EXPECT_TRUE(mdl::encodeChannel({}).empty());
}

} // namespace
