// Materials as textures.
#include "tools/mdlconvert/import_materials.h"

#include "studio/records.h"
#include "tools/mdlconvert/gltf_pictures.h"
#include "tools/mdlconvert/import_extras.h"
#include "tools/mdlconvert/texture_palette.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace mdlconvert::importing {

double linearFromSrgb(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t srgbByte(double linear) {
    const double v = std::clamp(linear, 0.0, 1.0);
    const double e = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return std::uint8_t(std::lround(e * 255));
}

UvTransform uvTransformOf(const tinygltf::Model& m, int material) {
    UvTransform out;
    if (material < 0 || std::size_t(material) >= m.materials.size()) return out;
    const tinygltf::TextureInfo& info =
        m.materials[std::size_t(material)].pbrMetallicRoughness.baseColorTexture;
    if (info.index < 0) return out;
    out.texCoord = std::clamp(info.texCoord, 0, 7);
    const auto it = info.extensions.find("KHR_texture_transform");
    if (it == info.extensions.end()) return out;
    const tinygltf::Value& t = it->second;
    double offset[2] = {0, 0}, scale[2] = {1, 1};
    const auto pair = [&](const char* name, double* to) {
        const tinygltf::Value* v = member(t, name);
        if (!v || !v->IsArray() || v->ArrayLen() != 2) return;
        for (int i = 0; i < 2; ++i)
            if (v->Get(i).IsNumber() && std::isfinite(v->Get(i).GetNumberAsDouble()))
                to[i] = v->Get(i).GetNumberAsDouble();
    };
    pair("offset", offset);
    pair("scale", scale);
    const double r = number(t, "rotation").value_or(0);
    if (const auto c = number(t, "texCoord")) out.texCoord = int(std::clamp(*c, 0.0, 7.0));
    // Translation, then rotation, then scale, as the extension composes them.
    const double c = std::cos(r), sn = std::sin(r);
    out.m[0][0] = c * scale[0], out.m[0][1] = sn * scale[1], out.m[0][2] = offset[0];
    out.m[1][0] = -sn * scale[0], out.m[1][1] = c * scale[1], out.m[1][2] = offset[1];
    out.transformed = true;
    return out;
}

PrimitiveColours addColourTexture(const std::string& name, const std::set<std::uint32_t>& keys,
                                  int flags, mdl::ModelDesc& model) {
    // Each colour a 2 x 2 cell, its corners' texel coordinate at the cell's centre, so that any
    // filtering reads that colour alone.
    int side = 2;
    while (std::size_t(side / 2) * std::size_t(side / 2) < keys.size() && side < 256) side *= 2;
    const int cells = side / 2;
    std::vector<std::uint8_t> rgba(std::size_t(side * side) * 4, 255);
    PrimitiveColours out;
    int i = 0;
    for (std::uint32_t key : keys) {
        const int cx = (i % cells) * 2, cy = (i / cells % cells) * 2;
        ++i;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                for (int c = 0; c < 3; ++c)
                    rgba[(std::size_t(cy + dy) * std::size_t(side) + std::size_t(cx + dx)) * 4 +
                         std::size_t(c)] = srgbByte((key >> (16 - 8 * c) & 255) / 31.0);
        out.texel[key] = {cx + 1, cy + 1};
    }
    mdl::TextureDesc texture;
    texture.name = clip(name, 63);
    texture.flags = flags;
    paletteTexture(std::move(rgba), side, side, texture);
    out.width = texture.width, out.height = texture.height;
    model.textures.push_back(std::move(texture));
    out.texture = int(model.textures.size() - 1);
    return out;
}

int addMaterial(const tinygltf::Model& m, int material, ImportWork& work, mdl::ModelDesc& model) {
    mdl::TextureDesc texture;
    std::vector<std::uint8_t> rgba;
    int width = 8, height = 8;
    double factor[4] = {1, 1, 1, 1};
    if (material >= 0) {
        const tinygltf::Material& mat = m.materials[std::size_t(material)];
        texture.name = mat.name;
        const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
        for (std::size_t i = 0; i < 4 && i < f.size(); ++i) factor[i] = std::clamp(f[i], 0.0, 1.0);
        const int t = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (t >= 0) {
            if (std::size_t(t) >= m.textures.size()) fail("material names a missing texture");
            const tinygltf::Texture& gltfTexture = m.textures[std::size_t(t)];
            const int source = gltfTexture.source;
            if (source < 0)
                for (const char* only :
                     {"EXT_texture_webp", "KHR_texture_basisu", "EXT_texture_avif"})
                    if (gltfTexture.extensions.count(only))
                        fail("texture " + std::to_string(t) + " has its picture only in " + only +
                             ", which mdlconvert does not decode");
            if (source < 0 || std::size_t(source) >= m.images.size())
                fail("texture " + std::to_string(t) + " names a missing image");
            const tinygltf::Image& image = m.images[std::size_t(source)];
            Picture picture = decodePicture(m, source, work.texels);
            rgba = std::move(picture.rgba);
            width = picture.width;
            height = picture.height;
            if (texture.name.empty()) texture.name = image.name;
        }
        if (flag(mat.extras, "chrome")) texture.flags |= textureChrome;
        if (flag(mat.extras, "flatShade")) texture.flags |= textureFlatShade;
    }
    if (rgba.empty()) rgba.assign(std::size_t(width * height) * 4, 255);
    // The factor is linear and the picture sRGB: the product is taken in linear light.
    if (factor[0] != 1 || factor[1] != 1 || factor[2] != 1)
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c)
                rgba[i + c] = srgbByte(linearFromSrgb(rgba[i + c] / 255.0) * factor[c]);
    if (texture.name.empty()) texture.name = "texture " + std::to_string(model.textures.size());
    texture.name = clip(texture.name, 63);
    paletteTexture(std::move(rgba), width, height, texture);
    model.textures.push_back(std::move(texture));
    return int(model.textures.size() - 1);
}

} // namespace mdlconvert::importing
