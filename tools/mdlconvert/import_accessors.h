// glTF accessors read with every bound checked: the view inside its buffer, the elements inside
// the view, the count and the work in all within the budget.
#pragma once

#include "tools/mdlconvert/import_work.h"

#include <tiny_gltf.h>

#include <vector>

namespace mdlconvert::importing {

inline constexpr std::size_t maxAccessorCount = std::size_t(1) << 22;

// Bytes of one component of a glTF component type (0 for an unknown type).
int componentSize(int type);
// Components of one element of a glTF accessor type (0 for an unknown type).
int componentsOf(int type);

// Every component of the accessor as double: floats as they are, integers as integers, or (when
// `normalised` is asked for and the accessor is integer) scaled to 0..1 as glTF defines.
std::vector<double> readAccessor(const tinygltf::Model& m, int index, int components,
                                 ImportWork& work, bool normalised = false);

} // namespace mdlconvert::importing
