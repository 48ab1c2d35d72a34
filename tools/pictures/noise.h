// Tileable noise for procedural pictures. Every function takes tile coordinates (u, v), where the
// unit square is one tile, and is periodic with period 1 in both, so a picture sampled over the
// unit square repeats without seams.
#pragma once

#include <cstdint>

namespace pictures {

// A well-mixed 32-bit hash of a few integers.
std::uint32_t hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
// hash mapped to [0, 1).
float hashUnit(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

// Smooth value noise in [0, 1] on a lattice of cellsU x cellsV cells per tile.
float tileNoise(float u, float v, int cellsU, int cellsV, std::uint32_t seed);

// Fractal sum of tileNoise over octaves, each with twice the cells and half the weight; [0, 1].
float tileFbm(float u, float v, int cellsU, int cellsV, int octaves, std::uint32_t seed);

// Cellular noise over cells x cells jittered feature points: the distances (in tile units) to the
// nearest and second-nearest point, and the nearest point's number.
struct CellSample {
    float nearest = 0;
    float second = 0;
    std::uint32_t id = 0;
};
CellSample tileCells(float u, float v, int cells, std::uint32_t seed);

} // namespace pictures
