// A glTF material as a studio texture: its base colour picture (or white) times its base colour
// factor, reduced to a 256-colour palette; the flags our export recorded.
#pragma once

#include "tools/mdlconvert/import_work.h"
#include "tools/modelwriter/model_writer.h"

#include <tiny_gltf.h>

#include <cstdint>
#include <vector>

namespace mdlconvert::importing {

// Appends the texture of material `material` (-1: none) to the model; returns its index.
int addMaterial(const tinygltf::Model& m, int material, ImportWork& work, mdl::ModelDesc& model);

} // namespace mdlconvert::importing
