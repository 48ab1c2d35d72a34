// glTF accessors read with every bound checked: the view inside its buffer, the elements inside
// the view (and the sparse indices and values inside theirs), the count and the work in all
// within the budget.
#pragma once

#include "tools/mdlconvert/import_work.h"

#include <tiny_gltf.h>

#include <string>
#include <vector>

namespace mdlconvert::importing {

inline constexpr std::size_t maxAccessorCount = std::size_t(1) << 22;

// Bytes of one component of a glTF component type (0 for an unknown type).
int componentSize(int type);
// Components of one element of a glTF accessor type (0 for an unknown type).
int componentsOf(int type);

// Every component of the accessor as double, its sparse values (glTF 2.0 core) applied: floats as
// they are; integers as integers, or scaled to 0..1 (-1..1 when signed) as glTF defines when the
// accessor is normalized (KHR_mesh_quantization's positions and normals, for one). `normalised`
// asks for that scaling of integer accessors without the flag too, for what glTF allows only as
// floats or normalised integers (weights, texture coordinates, animation values), unless the file
// uses KHR_mesh_quantization, where plain integers are allowed there.
std::vector<double> readAccessor(const tinygltf::Model& m, int index, int components,
                                 ImportWork& work, bool normalised = false);

// JOINTS_n (named `name` in the refusal): unsigned bytes or shorts only, as glTF allows.
std::vector<double> readJoints(const tinygltf::Model& m, int index, const std::string& name,
                               ImportWork& work);

// The file uses KHR_mesh_quantization.
bool quantizedFile(const tinygltf::Model& m);

} // namespace mdlconvert::importing
