// The colours a glTF character is drawn with come along: a colour-only material as a texture of its
// colour, the base colour factor multiplying the picture (in linear light, as glTF defines it),
// vertex colours baked into a texture, and KHR_texture_transform applied to the coordinates. Read
// from the model the import describes: the texel each corner of each triangle names.
#include "tube_character.h"

#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/gltf_load.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace {

using namespace mdlconvert;
using gltfbuild::Tube;

using Rgb = std::array<int, 3>;

struct Corner {
    int s, t;
    const mdl::TextureDesc* texture;
};

std::vector<Corner> corners(const mdl::ModelDesc& model) {
    std::vector<Corner> out;
    for (const auto& part : model.bodyParts)
        for (const auto& sub : part.subModels)
            for (const auto& mesh : sub.meshes)
                for (const auto& command : mesh.commands)
                    for (const auto& v : command.vertices)
                        out.push_back({v.s, v.t, &model.textures.at(std::size_t(mesh.skinSlot))});
    return out;
}

// The texel at (s, t), clamped into the picture.
Rgb texel(const Corner& c) {
    const mdl::TextureDesc& t = *c.texture;
    const int x = std::clamp(c.s, 0, t.width - 1), y = std::clamp(c.t, 0, t.height - 1);
    const int index = t.indices[std::size_t(y * t.width + x)];
    return {t.palette[std::size_t(index * 3)], t.palette[std::size_t(index * 3 + 1)],
            t.palette[std::size_t(index * 3 + 2)]};
}

int srgb(double linear) {
    const double e =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return int(std::lround(e * 255));
}

double linear(int byte) {
    const double v = byte / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

bool near(const Rgb& a, const Rgb& b, int by = 4) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[std::size_t(c)] - b[std::size_t(c)]) > by) return false;
    return true;
}

std::string text(const Rgb& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

ImportResult imported(const Tube& tube) {
    const std::vector<unsigned char> glb = gltfbuild::glbBytes(gltfbuild::tubeCharacter(tube, {}));
    return importGltf(parseGltf(glb, true, "."), {});
}

std::vector<unsigned char> picture(int side, const std::function<Rgb(int x, int y)>& colour) {
    std::vector<unsigned char> rgba;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const Rgb c = colour(x, y);
            rgba.insert(rgba.end(),
                        {static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]),
                         static_cast<unsigned char>(c[2]), 255});
        }
    return rgba;
}

TEST(MdlconvertColours, AColourOnlyMaterialDrawsItsColour) {
    Tube tube;
    tube.baseColour = {0.8, 0.1, 0.02, 1};
    const ImportResult r = imported(tube);
    const Rgb expected{srgb(0.8), srgb(0.1), srgb(0.02)};
    for (const Corner& c : corners(r.model))
        ASSERT_TRUE(near(texel(c), expected)) << text(texel(c));
}

TEST(MdlconvertColours, TheBaseColourFactorMultipliesThePictureInLinearLight) {
    Tube tube;
    tube.pictureSide = 4;
    tube.picture = picture(4, [](int, int) { return Rgb{128, 200, 64}; });
    tube.baseColour = {0.5, 1, 0.25, 1};
    const ImportResult r = imported(tube);
    const Rgb expected{srgb(linear(128) * 0.5), 200, srgb(linear(64) * 0.25)};
    for (const Corner& c : corners(r.model))
        ASSERT_TRUE(near(texel(c), expected)) << text(texel(c));
}

TEST(MdlconvertColours, VertexColoursAreBakedOneColourATriangle) {
    Tube tube;
    tube.vertexColours = true; // rings red and blue in turn
    const ImportResult r = imported(tube);
    // Each triangle has two corners on one ring and one on the next: two thirds of one colour.
    const Rgb redder{srgb(2 / 3.0), 0, srgb(1 / 3.0)}, bluer{srgb(1 / 3.0), 0, srgb(2 / 3.0)};
    int reds = 0, blues = 0;
    for (const Corner& c : corners(r.model)) {
        const Rgb got = texel(c);
        ASSERT_TRUE(near(got, redder, 8) || near(got, bluer, 8)) << text(got);
        reds += near(got, redder, 8), blues += near(got, bluer, 8);
    }
    EXPECT_GT(reds, 0);
    EXPECT_GT(blues, 0);
    bool said = false;
    for (const std::string& line : r.report.changes)
        said |= line.find("vertex colours") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST(MdlconvertColours, TheTextureTransformIsBakedIntoTheCoordinates) {
    Tube tube;
    tube.pictureSide = 8;
    tube.picture = picture(8, [](int x, int) { return x < 4 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
    // u from 0 to 1 around the tube becomes 0.5 to 1: the white half only.
    tube.uvOffset = {0.5, 0};
    tube.uvScale = {0.5, 1};
    const ImportResult r = imported(tube);
    const auto all = corners(r.model);
    ASSERT_FALSE(all.empty());
    for (const Corner& c : all) {
        EXPECT_GE(c.s, c.texture->width / 2);
        EXPECT_LE(c.s, c.texture->width);
    }
    tube.uvOffset.clear();
    tube.uvScale.clear();
    tube.uvOffset = {0, 0}; // the coordinates as they are: both halves
    tube.uvScale = {1, 1};
    int left = 0;
    const ImportResult plain = imported(tube);
    for (const Corner& c : corners(plain.model)) left += c.s < c.texture->width / 2;
    EXPECT_GT(left, 0);
}

} // namespace
