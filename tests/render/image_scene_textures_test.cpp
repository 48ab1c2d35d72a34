// The scene textures in a real GL context: an odd-sized wall picture and a greyscale floor
// picture read from the working folder arrive as RGB textures, unflipped, with the filters, the
// unpack alignment and the texture binding the maze lists rely on.
#include "gl_window.h"
#include "image/scene_textures.h"
#include "pictures/bmp_writer.h"
#include "pictures/jpeg_writer.h"
#include "scratch.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using pictures::Raster;
using pictures::Rgb;

namespace {

struct Texels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // level 0, first row = t 0
    Rgb at(float s, float t) const {
        const int x = int(s * float(width)), y = int(t * float(height));
        const unsigned char* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

Texels readLevel0(GLuint texture) {
    Texels t;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    t.rgb.resize(std::size_t(t.width) * std::size_t(t.height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, t.rgb.data());
    return t;
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class SceneTexturesRender : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testsupport::openGlWindow(64, 64)) GTEST_SKIP() << "no virtual display";
    }
    // Runs loadSceneTextures with the folder as the working folder.
    SceneTextures load() {
        testsupport::WorkingDir inFolder(folder_.path());
        SceneTextures textures;
        loadSceneTextures(textures);
        return textures;
    }
    std::string file(const char* name) const { return folder_.file(name); }

    testsupport::ScratchDir folder_{"scene-textures"};
};

const Rgb red{230, 20, 20}, green{20, 210, 40}, blue{30, 40, 220}, yellow{240, 220, 30};

// 99 pixels: 297-byte rows, so an unpack alignment of 4 would skew every row.
Raster quadrants() {
    Raster r(99, 37);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 99; ++x)
            r.set(x, y, y < 18 ? (x < 49 ? red : green) : (x < 49 ? blue : yellow));
    return r;
}

// Greyscale, 200 on the top half and 60 on the bottom half.
Raster greyHalves() {
    Raster r(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t g = y >= 16 ? 200 : 60;
            r.set(x, y, {g, g, g});
        }
    return r;
}

} // namespace

TEST_F(SceneTexturesRender, OddWallAndGreyFloorArriveAsUnflippedRgb) {
    ASSERT_TRUE(pictures::writeBmp(file("Textura.bmp"), quadrants()));
    ASSERT_TRUE(
        pictures::writeJpeg(file("Chao.jpg"), greyHalves(), {.quality = 100, .greyscale = true}));
    const SceneTextures textures = load();
    ASSERT_NE(textures.wallTexture, 0u);
    ASSERT_NE(textures.floorTexture, 0u);
    EXPECT_NE(textures.wallTexture, textures.floorTexture);

    // The BMP's bottom row is its first row in memory and lands at t = 0.
    const Texels wall = readLevel0(textures.wallTexture);
    ASSERT_GT(wall.width, 0);
    EXPECT_TRUE(near(wall.at(0.25f, 0.25f), red, 12));
    EXPECT_TRUE(near(wall.at(0.75f, 0.25f), green, 12));
    EXPECT_TRUE(near(wall.at(0.25f, 0.75f), blue, 12));
    EXPECT_TRUE(near(wall.at(0.75f, 0.75f), yellow, 12));

    // The JPEG's top row is its first row in memory and lands at t = 0; grey becomes equal RGB.
    const Texels floor = readLevel0(textures.floorTexture);
    ASSERT_GT(floor.width, 0);
    EXPECT_TRUE(near(floor.at(0.5f, 0.2f), Rgb{200, 200, 200}, 6));
    EXPECT_TRUE(near(floor.at(0.5f, 0.8f), Rgb{60, 60, 60}, 6));
}

TEST_F(SceneTexturesRender, LeavesFiltersMipmapsAlignmentAndBindingAsTheMazeListsNeed) {
    ASSERT_TRUE(pictures::writeBmp(file("Textura.bmp"), quadrants()));
    ASSERT_TRUE(pictures::writeJpeg(file("Chao.jpg"), greyHalves()));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const SceneTextures textures = load();

    GLint value = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, 0) << "texture 0 bound at the end";
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 1);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_MODULATE);
    for (GLuint texture : {textures.wallTexture, textures.floorTexture}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, GL_NEAREST);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR_MIPMAP_NEAREST);
        GLint width = 0, height = 0, level = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        while ((width > 1 || height > 1) && level < 20) {
            ++level;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        }
        EXPECT_EQ(width, 1) << "the mipmap chain reaches 1 x 1";
        EXPECT_EQ(height, 1);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}
