// A glTF 2.0 character as a studio model description for the model writer: the joints of its skins
// as bones (several skins merged into one skeleton), every mesh as body parts (a skinned vertex on
// its heaviest joint, a rigid mesh on the joint or moving node above it; a mesh too big for one
// submodel goes on in further body parts), heavy meshes simplified to what the games draw,
// triangles as strips (meshoptimizer), pictures, colour-only materials and vertex colours as
// 256-colour textures (libimagequant), and every animation sampled into channel values. By default
// the character is scaled to stand as tall as the games' own.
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
// The sequences the games play: standing, walking, and after a bump into a wall.
inline constexpr int standSlot = 0, walkSlot = 3, bumpSlot = 20;

struct ImportOptions {
    std::string name = "model"; // the model's name (the output file's stem)
    std::optional<float> fps;   // default: the rate our export recorded, else 30
    std::vector<std::pair<int, std::string>> sequences; // slot, animation name
    bool textureFile = false;
    bool groups = false;
    std::optional<double> height;    // stand this tall, in model units
    std::optional<double> scale;     // the file's units times this (1 keeps them)
    std::optional<int> maxTriangles; // at most this many triangles
};

// How tall the games' own character stands at rest (model units), the height a character from
// elsewhere is given by default.
inline constexpr double gameCharacterHeight = 139.9;

struct ImportReport {
    int joints = 0;
    int vertices = 0;
    int spreadVertices = 0; // of those, the vertices whose glTF weight was spread over joints
    int animations = 0;
    int sequences = 0;
    int textures = 0;
    double scale = 1;  // the file's units times this
    double height = 0; // the model's height at rest, model units
    int trianglesRead = 0, trianglesKept = 0;
    std::vector<std::string> slots;   // one line per slot the games play
    std::vector<std::string> changes; // what was dropped, changed or approximated
};

struct ImportResult {
    mdl::ModelDesc model;
    ImportReport report;
};

// Throws ConvertError with one line for a glTF it cannot read and for the format's limits.
ImportResult importGltf(const tinygltf::Model& gltf, const ImportOptions& options);

} // namespace mdlconvert
