// mazeassets writes the default pictures the game reads: a 24-bit BMP atlas holding exactly our
// generated atlas, and a colour JPEG floor close to our generated tile, top row first.
#include "image/bmp_reader.h"
#include "image/jpeg_reader.h"
#include "pictures/scene_pictures.h"
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace testsupport;
namespace fs = std::filesystem;

TEST(DefaultAssets, MazeassetsWritesTheGeneratedPictures) {
    const ScratchDir scratch("mazeassets");
    const fs::path& out = scratch.path();
    ExitResult r;
    runCommand({QUORVEL_BIN_DIR "/mazeassets", (out / "new").string()}, {}, 60s, &r);
    ASSERT_TRUE(r.exited);
    ASSERT_EQ(r.status, 0);

    // A plain 24-bit, uncompressed file: the form every BMP reader takes.
    const std::string wallPath = (out / "new" / "Textura.bmp").string();
    std::ifstream file(wallPath, std::ios::binary);
    char header[54] = {};
    ASSERT_TRUE(file.read(header, sizeof header));
    EXPECT_EQ(header[28], 24);
    EXPECT_EQ(header[30], 0);

    const pictures::Raster atlas = pictures::makeWallAtlas();
    const ImagePtr wall(loadBmpImage(wallPath.c_str()));
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->width, 256);
    ASSERT_EQ(wall->height, 256);
    EXPECT_EQ(std::memcmp(wall->pixels, atlas.rgb.data(), atlas.rgb.size()), 0);

    const pictures::Raster tile = pictures::makeFloorTile();
    unsigned char* floor = nullptr;
    int width = 0, height = 0, components = 0;
    ASSERT_EQ(loadJpegImage((out / "new" / "Chao.jpg").string().c_str(), &floor, &width, &height,
                            &components),
              1);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
    EXPECT_EQ(components, 3);
    if (width == 256 && height == 256 && components == 3) {
        double error = 0;
        for (int row = 0; row < 256; ++row)
            for (int x = 0; x < 256; ++x) {
                const pictures::Rgb want =
                    tile.get(x, 255 - row); // the JPEG's first row is the top
                const unsigned char* got = floor + (row * 256 + x) * 3;
                error += std::abs(got[0] - want.r) + std::abs(got[1] - want.g) +
                         std::abs(got[2] - want.b);
            }
        EXPECT_LT(error / (256.0 * 256 * 3), 4.0) << "mean error per sample";
    }
    std::free(floor);
}
