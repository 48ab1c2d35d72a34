// Texture resampling: output sizes, texel-for-texel copies, stretching and 2x2 averaging.
#include "studio/texture_resample.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// A palette whose entry i is (i, 255 - i, i / 2), so every index has its own colour.
std::array<std::uint8_t, 768> rampPalette() {
    std::array<std::uint8_t, 768> palette{};
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = std::uint8_t(i);
        // Red rises while green falls, so swapped channels show up in the comparisons. Index 9
        // gives (9, 246, 4), as 9 / 2 is cut to 4.
        palette[3 * i + 1] = std::uint8_t(255 - i);
        palette[3 * i + 2] = std::uint8_t(i / 2);
    }
    return palette;
}

TEST(TextureResample, OutputSides) {
    // A side goes up to the next power of two and stops at 256, so 100 becomes 128 while 257 and
    // 512 both become 256. An empty side still gives 1.
    const struct {
        int side, expected;
    } cases[] = {{0, 1},     {1, 1},     {2, 2},     {3, 4},     {64, 64},  {100, 128},
                 {255, 256}, {256, 256}, {257, 256}, {300, 256}, {512, 256}};
    for (const auto& c : cases) EXPECT_EQ(resampledSide(c.side), c.expected) << c.side;
}

TEST(TextureResample, PowerOfTwoCopiesTexelForTexel) {
    const auto palette = rampPalette();
    std::vector<std::uint8_t> indices(64 * 64);
    // The two factors differ, so a texture with rows and columns swapped would not match. Sums
    // past 255 wrap around to stay valid palette indices.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) indices[y * 64 + x] = std::uint8_t(x * 7 + y * 13);
    const ResampledTexture out = resampleTexture(64, 64, indices.data(), palette.data());
    ASSERT_EQ(out.width, 64);
    ASSERT_EQ(out.height, 64);
    ASSERT_EQ(out.rgba.size(), 64u * 64 * 4);
    for (int t = 0; t < 64 * 64; ++t) {
        const std::uint8_t* texel = &out.rgba[4 * t];
        const std::uint8_t* colour = &palette[3 * indices[t]];
        ASSERT_EQ(texel[0], colour[0]) << t;
        ASSERT_EQ(texel[1], colour[1]) << t;
        ASSERT_EQ(texel[2], colour[2]) << t;
        // Alpha is 255 for the whole palette here, with no index treated as transparent.
        ASSERT_EQ(texel[3], 255) << t;
    }
}

TEST(TextureResample, SizesOfOddAndLargeSources) {
    const auto palette = rampPalette();
    // Each side is sized on its own: 300x20 shrinks in width to 256 but grows in height to 32.
    const struct {
        int width, height, outWidth, outHeight;
    } cases[] = {{300, 20, 256, 32}, {1, 1, 1, 1}, {3, 5, 4, 8}, {1000, 2, 256, 2}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> indices(std::size_t(c.width) * c.height, 9);
        const ResampledTexture out =
            resampleTexture(c.width, c.height, indices.data(), palette.data());
        EXPECT_EQ(out.width, c.outWidth) << c.width << "x" << c.height;
        EXPECT_EQ(out.height, c.outHeight) << c.width << "x" << c.height;
        ASSERT_EQ(out.rgba.size(), std::size_t(c.outWidth) * c.outHeight * 4);
        // A single-colour source stays that colour everywhere.
        for (std::size_t t = 0; t < out.rgba.size(); t += 4)
            ASSERT_EQ((std::array{out.rgba[t], out.rgba[t + 1], out.rgba[t + 2], out.rgba[t + 3]}),
                      (std::array<std::uint8_t, 4>{9, 246, 4, 255}));
    }
}

TEST(TextureResample, HundredWideStretchesTo128Columns) {
    std::array<std::uint8_t, 768> palette{};
    palette[3 * 1] = 100; // index 1: red 100
    palette[3 * 2] = 200; // index 2: red 200
    // Other texels use index 0, which is black in this palette, and only red is set, so each blend
    // can be read from a single number.
    std::vector<std::uint8_t> indices(100, 0);
    indices[0] = 1;
    indices[1] = 2;
    // The expected columns fit samples taken a quarter and three quarters of the way across each
    // output texel, at 100 / 128 = 0.78125 source columns per texel. For texel 1 that is 1.25 *
    // 0.78125 = 0.98 and 1.75 * 0.78125 = 1.37, so columns 0 and 1. With one row, both row samples
    // land on it, which counts each column twice.
    const ResampledTexture out = resampleTexture(100, 1, indices.data(), palette.data());
    ASSERT_EQ(out.width, 128);
    ASSERT_EQ(out.height, 1);
    EXPECT_EQ(out.rgba[4 * 0], 100); // both samples on column 0
    EXPECT_EQ(out.rgba[4 * 1], 150); // columns 0 and 1, twice each: (100 + 200 + 100 + 200) / 4
    EXPECT_EQ(out.rgba[4 * 2], 100); // columns 1 and 2: (200 + 0 + 200 + 0) / 4
    EXPECT_EQ(out.rgba[4 * 3], 0);   // both samples on column 2
}

// At exactly half size the four samples fall on four different texels: output (i, j) takes rows 2i
// and 2i + 1 and columns 2j and 2j + 1.
TEST(TextureResample, FiveTwelveAveragesTwoByTwoBlocks) {
    const auto palette = rampPalette();
    std::vector<std::uint8_t> indices(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) indices[y * 512 + x] = std::uint8_t((x * 31) ^ (y * 17));
    const ResampledTexture out = resampleTexture(512, 512, indices.data(), palette.data());
    ASSERT_EQ(out.width, 256);
    ASSERT_EQ(out.height, 256);
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            // Colours are averaged channel by channel after the palette lookup. Averaging the
            // indices would pick an unrelated entry. A sum of 7 gives 1, not 2.
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += palette[3 * indices[(2 * i + dy) * 512 + 2 * j + dx] + c];
                // The sum is shifted down, not rounded.
                ASSERT_EQ(out.rgba[(i * 256 + j) * 4 + c], sum >> 2) << i << "," << j;
            }
            ASSERT_EQ(out.rgba[(i * 256 + j) * 4 + 3], 255);
        }
    }
}

} // namespace
