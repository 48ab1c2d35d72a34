// Materials as textures.
#include "tools/mdlconvert/import_materials.h"

#include "studio/records.h"
#include "tools/mdlconvert/import_extras.h"
#include "tools/mdlconvert/texture_palette.h"

#include <algorithm>
#include <cmath>

namespace mdlconvert::importing {

std::vector<std::uint8_t> pictureRgba(const tinygltf::Image& image) {
    const int w = image.width, h = image.height, comps = image.component;
    if (w < 1 || h < 1 || comps < 1 || comps > 4 || (image.bits != 8 && image.bits != 16))
        fail("image \"" + image.name + "\" has no usable pixels");
    const std::size_t texels = std::size_t(w) * std::size_t(h);
    const std::size_t bytesPer = std::size_t(image.bits / 8);
    if (image.image.size() < texels * std::size_t(comps) * bytesPer)
        fail("image \"" + image.name + "\" has fewer pixels than its size");
    std::vector<std::uint8_t> rgba(texels * 4, 255);
    for (std::size_t i = 0; i < texels; ++i)
        for (int c = 0; c < 4; ++c) {
            const int from = comps >= 3 ? std::min(c, comps - 1) : (c < 3 ? 0 : comps - 1);
            if (c == 3 && comps != 2 && comps != 4) continue;
            // 16-bit samples are big-endian: their high byte comes first.
            rgba[i * 4 + std::size_t(c)] =
                image.image[(i * std::size_t(comps) + std::size_t(from)) * bytesPer];
        }
    return rgba;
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
            const int source = m.textures[std::size_t(t)].source;
            if (source < 0 || std::size_t(source) >= m.images.size())
                fail("texture " + std::to_string(t) + " names a missing image");
            const tinygltf::Image& image = m.images[std::size_t(source)];
            if ((work.texels += std::size_t(image.width) * std::size_t(image.height)) >
                maxTexelsReduced)
                fail("the materials' pictures hold more than " +
                     std::to_string(maxTexelsReduced >> 20) + "M texels in all");
            rgba = pictureRgba(image);
            width = image.width;
            height = image.height;
            if (texture.name.empty()) texture.name = image.name;
        }
        if (flag(mat.extras, "chrome")) texture.flags |= textureChrome;
        if (flag(mat.extras, "flatShade")) texture.flags |= textureFlatShade;
    }
    if (rgba.empty()) rgba.assign(std::size_t(width * height) * 4, 255);
    if (factor[0] != 1 || factor[1] != 1 || factor[2] != 1)
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c)
                rgba[i + c] = std::uint8_t(std::lround(rgba[i + c] * factor[c]));
    if (texture.name.empty()) texture.name = "texture " + std::to_string(model.textures.size());
    texture.name = clip(texture.name, 63);
    paletteTexture(std::move(rgba), width, height, texture);
    model.textures.push_back(std::move(texture));
    return int(model.textures.size() - 1);
}

} // namespace mdlconvert::importing
