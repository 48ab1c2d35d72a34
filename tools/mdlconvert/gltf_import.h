// A glTF 2.0 character as a studio model description for the model writer: the skin's joints as
// bones, the skinned meshes as body parts (each vertex on its heaviest joint; a mesh too big for
// one submodel goes on in further body parts), triangles as strips
// (meshoptimizer), pictures as 256-colour textures (libimagequant), and every animation sampled
// into channel values.
//
// What our own export keeps in `extras` (channel defaults and scales, controllers, sequence rates
// and motion flags, texture flags) comes back, so a model exported and imported again poses as
// the original did.
#pragma once

#include "tools/mdlconvert/gltf_load.h"
#include "tools/modelwriter/model_writer.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mdlconvert {

inline constexpr int maxAnimations = 512;
inline constexpr int maxSequenceFrames = 10000;

struct ImportOptions {
    std::string name = "model"; // the model's name (the output file's stem)
    std::optional<float> fps;   // default: the rate our export recorded, else 30
    std::vector<std::pair<int, std::string>> sequences; // slot, animation name
    bool textureFile = false;
    bool groups = false;
};

struct ImportReport {
    int joints = 0;
    int vertices = 0;
    int spreadVertices = 0; // vertices whose weight was spread over more than one joint
    int animations = 0;
    int sequences = 0;
    int textures = 0;
};

struct ImportResult {
    mdl::ModelDesc model;
    ImportReport report;
};

// Throws ConvertError with one line for a glTF it cannot read and for the format's limits.
ImportResult importGltf(const tinygltf::Model& gltf, const ImportOptions& options);

} // namespace mdlconvert
