// Materials as textures.
#include "tools/mdlconvert/import_materials.h"

#include "studio/records.h"
#include "tools/mdlconvert/gltf_pictures.h"
#include "tools/mdlconvert/import_extras.h"
#include "tools/mdlconvert/texture_palette.h"

#include <algorithm>
#include <cmath>

namespace mdlconvert::importing {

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
