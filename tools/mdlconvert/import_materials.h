// A glTF material as a studio texture: its base colour picture (or white) times its base colour
// factor, reduced to a 256-colour palette; the flags our export recorded.
#pragma once

#include "tools/mdlconvert/import_work.h"
#include "tools/modelwriter/model_writer.h"

#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mdlconvert::importing {

// What the base colour texture's coordinates go through: TEXCOORD_<texCoord>, then the matrix of
// KHR_texture_transform (u' = m[0] . (u, v, 1), v' = m[1] . (u, v, 1)).
struct UvTransform {
    int texCoord = 0;
    double m[2][3] = {{1, 0, 0}, {0, 1, 0}};
    bool transformed = false;
};
UvTransform uvTransformOf(const tinygltf::Model& m, int material);

// Linear light to an sRGB byte, and an sRGB value (0..1) to linear light.
std::uint8_t srgbByte(double linear);
double linearFromSrgb(double v);

// A texture of the colours (keys of 5 bits a channel, linear: r << 16 | g << 8 | b), each as a
// cell of its own; the texel coordinate of each key.
struct PrimitiveColours {
    int texture = -1, width = 1, height = 1;
    std::map<std::uint32_t, std::array<int, 2>> texel;
};
PrimitiveColours addColourTexture(const std::string& name, const std::set<std::uint32_t>& keys,
                                  int flags, mdl::ModelDesc& model);

// Appends the texture of material `material` (-1: none) to the model; returns its index.
int addMaterial(const tinygltf::Model& m, int material, ImportWork& work, mdl::ModelDesc& model);

} // namespace mdlconvert::importing
