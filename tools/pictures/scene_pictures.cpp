// Assembles the wall atlas from the materials and draws the floor tile.
#include "scene_pictures.h"

#include "materials.h"

#include <cstring>

namespace pictures {

namespace {

// Names are compared by content, and one that matches no case falls through to plaster instead of
// failing.
Raster materialNamed(const char* name, int size, std::uint32_t seed) {
    if (std::strcmp(name, "brick") == 0) return brickMaterial(size, seed);
    if (std::strcmp(name, "stone") == 0) return stoneMaterial(size, seed);
    if (std::strcmp(name, "moss") == 0) return mossMaterial(size, seed);
    if (std::strcmp(name, "planks") == 0) return planksMaterial(size, seed);
    if (std::strcmp(name, "tiles") == 0) return tilesMaterial(size, seed);
    if (std::strcmp(name, "metal") == 0) return metalMaterial(size, seed);
    return plasterMaterial(size, seed);
}

} // namespace

Raster makeWallAtlas(int cellSize) {
    Raster atlas(atlasCellsPerSide * cellSize, atlasCellsPerSide * cellSize);
    // Plaster goes into all sixteen cells first, so the cells that wallAtlasCells leaves out are
    // not left black; the wall materials then overwrite theirs.
    const Raster plaster = plasterMaterial(cellSize, 99);
    for (int row = 0; row < atlasCellsPerSide; ++row)
        for (int column = 0; column < atlasCellsPerSide; ++column)
            blit(atlas, plaster, column * cellSize, row * cellSize);
    // The seed rises by one per entry, from 11 for brick to 16 for metal, so reordering
    // wallAtlasCells also changes which seed a material gets.
    std::uint32_t seed = 11;
    for (const AtlasCell& cell : wallAtlasCells) {
        blit(atlas, materialNamed(cell.material, cellSize, seed++), cell.column * cellSize,
             cell.row * cellSize);
    }
    return atlas;
}

Raster makeFloorTile(int size) {
    return flagstoneMaterial(size, 7);
}

} // namespace pictures
