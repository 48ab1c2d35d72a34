// The page's libjpeg (web/jpeg, over stb_image) under the games' JPEG reader, against what the
// desktop's libjpeg decodes from the same files (web_jpeg_fixtures.cpp), and on the streams the
// desktop refuses.
#include "image/jpeg_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::filesystem::path fixtures = QUORVEL_WEB_JPEG_FIXTURES;

TEST(WebJpeg, DecodesWhatTheDesktopDecodesWithinTheCodecsRounding) {
    int compared = 0;
    for (const char* name : {"colour", "greyscale", "progressive", "low-quality", "floor"}) {
        const std::vector<std::uint8_t> jpeg = bytesOf(fixtures / (std::string(name) + ".jpg"));
        const std::vector<std::uint8_t> raw = bytesOf(fixtures / (std::string(name) + ".raw"));
        ASSERT_GT(jpeg.size(), 0u) << name;
        ASSERT_GE(raw.size(), 12u) << name;
        std::int32_t header[3];
        std::memcpy(header, raw.data(), 12);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0, c = 0;
        ASSERT_EQ(decodeJpegMemory(jpeg.data(), jpeg.size(), &pixels, &w, &h, &c), 1) << name;
        EXPECT_EQ(w, header[0]) << name;
        EXPECT_EQ(h, header[1]) << name;
        EXPECT_EQ(c, header[2]) << name;
        const std::size_t n = std::size_t(w) * std::size_t(h) * std::size_t(c);
        ASSERT_EQ(raw.size(), 12 + n) << name;
        // Both take the same coefficients; their inverse transforms and chroma upsampling round
        // differently: by 3 levels at most in these files, and by about 0.1 on average.
        int largest = 0;
        double total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int d = std::abs(int(pixels[i]) - int(raw[12 + i]));
            largest = std::max(largest, d);
            total += d;
        }
        std::free(pixels);
        EXPECT_LE(largest, 6) << name;
        EXPECT_LE(total / double(n), 0.25) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 5);
}

TEST(WebJpeg, RefusesWhatTheDesktopRefusesAndLeavesNothingBehind) {
    for (const char* name : {"truncated", "tables-only", "not-a-jpeg"}) {
        const std::vector<std::uint8_t> bad = bytesOf(fixtures / (std::string(name) + ".bad"));
        ASSERT_GT(bad.size(), 0u) << name << ": the desktop read it";
        unsigned char* pixels = nullptr;
        int w = 0, h = 0, c = 0;
        EXPECT_EQ(decodeJpegMemory(bad.data(), bad.size(), &pixels, &w, &h, &c), 0) << name;
        EXPECT_EQ(pixels, nullptr) << name;
    }
}

} // namespace
