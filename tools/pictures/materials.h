// Procedural materials for the maze's pictures. Each returns a square size x size raster that tiles
// on itself (its left edge continues its right edge, its bottom its top) and depends only on its
// arguments. size should be a multiple of 16 so the patterns' joints fall on whole pixels.
//
// The wall cells are shown upright on some cube faces and turned a quarter on others, so the wall
// patterns are chosen to read well either way (basket-weave bricks, square tiles and plates).
#pragma once

#include "raster.h"

#include <cstdint>

namespace pictures {

Raster brickMaterial(int size, std::uint32_t seed);
Raster stoneMaterial(int size, std::uint32_t seed);
Raster mossMaterial(int size, std::uint32_t seed);
Raster planksMaterial(int size, std::uint32_t seed);
Raster tilesMaterial(int size, std::uint32_t seed);
Raster metalMaterial(int size, std::uint32_t seed);
Raster plasterMaterial(int size, std::uint32_t seed);
Raster flagstoneMaterial(int size, std::uint32_t seed);

} // namespace pictures
