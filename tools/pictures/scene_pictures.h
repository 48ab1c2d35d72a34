// The default wall atlas and floor tile of the maze.
//
// The wall atlas is a 4 x 4 grid of square cells. The walls use six of them, each addressed by its
// lower corner in texture coordinates (s along a row, t across rows, t = 0 the first row in memory,
// which is the bottom row of the BMP). Those six get clearly different materials; the other ten
// hold a plain plaster that no wall shows.
#pragma once

#include "raster.h"

#include <array>

namespace pictures {

inline constexpr int atlasCellsPerSide = 4;

struct AtlasCell {
    int column = 0; // s0 * 4
    int row = 0;    // t0 * 4
    const char* material = "";
};

// In the order of the walls' kinds 0 to 5.
inline constexpr std::array<AtlasCell, 6> wallAtlasCells = {{
    {0, 0, "brick"},
    {0, 1, "stone"},
    {0, 2, "moss"},
    {0, 3, "planks"},
    {1, 0, "tiles"},
    {3, 3, "metal"},
}};

// The atlas, atlasCellsPerSide * cellSize pixels on a side.
Raster makeWallAtlas(int cellSize = 64);

// The floor picture; it repeats on every floor square, so it tiles seamlessly.
Raster makeFloorTile(int size = 256);

} // namespace pictures
