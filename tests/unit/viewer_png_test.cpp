// The PNG writer the viewer's pictures go through: pixels come back as written (row order, RGB and
// RGBA), the same pixels give the same bytes, and a failure leaves no file behind.
#include "pictures/png_writer.h"

#include "scratch.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

namespace {

using namespace testsupport;

// Decodes with libpng's simplified reader into RGBA, top row first.
std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& file, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    w = int(image.width), h = int(image.height);
    return pixels;
}

TEST(PngWriter, PixelsComeBackInTheirRows) {
    // 3 x 2 RGB, top row first: red green blue / white black grey.
    const std::vector<std::uint8_t> rgb = {255, 0,   0,   0, 255, 0, 0,   0,   255,
                                           255, 255, 255, 0, 0,   0, 128, 128, 128};
    int w = 0, h = 0;
    auto top = decode(pictures::encodePng({rgb.data(), 3, 2, 3, false}), w, h);
    ASSERT_EQ(top.size(), 24u);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(top.begin(), top.begin() + 4),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(top[4 * 5], 128);
    // Bottom row first (a GL read-back): the same bytes show upside down.
    auto flipped = decode(pictures::encodePng({rgb.data(), 3, 2, 3, true}), w, h);
    ASSERT_EQ(flipped.size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(flipped.begin(), flipped.begin() + 4),
              (std::vector<std::uint8_t>{255, 255, 255, 255}));

    const std::vector<std::uint8_t> rgba = {10, 20, 30, 40};
    auto alpha = decode(pictures::encodePng({rgba.data(), 1, 1, 4, false}), w, h);
    EXPECT_EQ(alpha, rgba);

    EXPECT_EQ(pictures::encodePng({rgb.data(), 3, 2, 3, false}),
              pictures::encodePng({rgb.data(), 3, 2, 3, false}));
    EXPECT_TRUE(pictures::encodePng({rgb.data(), 0, 2, 3, false}).empty());
    EXPECT_TRUE(pictures::encodePng({rgb.data(), 3, -1, 3, false}).empty());
    EXPECT_TRUE(pictures::encodePng({rgb.data(), 3, 2, 2, false}).empty());
    EXPECT_TRUE(pictures::encodePng({nullptr, 3, 2, 3, false}).empty());
}

TEST(PngWriter, WritesWholeFilesOrNone) {
    ScratchDir dir("png");
    pictures::Raster r(4, 4);
    r.set(0, 0, {1, 2, 3});
    std::string error;
    ASSERT_TRUE(pictures::writePng(dir.file("a.png"), r, &error)) << error;
    int w = 0, h = 0;
    const auto pixels = decode(readBytes(dir.file("a.png")), w, h);
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(pixels[4 * 12 + 2], 3); // the Raster's bottom-left pixel is the file's last row
    // Overwrites in place of the old file; only the finished file is ever under the name.
    r.set(0, 0, {9, 9, 9});
    ASSERT_TRUE(pictures::writePng(dir.file("a.png"), r, &error));
    EXPECT_EQ(decode(readBytes(dir.file("a.png")), w, h)[4 * 12], 9);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    EXPECT_FALSE(pictures::writePng(dir.file("missing/b.png"), r, &error));
    EXPECT_NE(error.find("missing/b.png"), std::string::npos);
    // A folder in the way of the final name: the rename fails and the temporary file goes.
    std::filesystem::create_directory(dir.file("taken.png"));
    std::filesystem::path inside = dir.file("taken.png");
    writeBytes(inside / "keep", {1});
    EXPECT_FALSE(pictures::writePng(dir.file("taken.png"), r, &error));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    EXPECT_FALSE(pictures::writePng(dir.file("empty.png"), pictures::Raster{}, &error));
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.png")));
}

} // namespace
