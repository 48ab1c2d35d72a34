// Draws the default pictures with our procedural materials and writes them in the file formats the
// game reads: a 24-bit BMP for the wall atlas, a colour JPEG for the floor.
#include "default_pictures.h"

#include "pictures/bmp_writer.h"
#include "pictures/jpeg_writer.h"
#include "pictures/scene_pictures.h"

#include <cstdio>

bool writeDefaultPictures(const std::string& outdir) {
    const std::string wall = outdir + "/Textura.bmp";
    if (!pictures::writeBmp(wall, pictures::makeWallAtlas())) {
        std::fprintf(stderr, "mazeassets: cannot write %s\n", wall.c_str());
        return false;
    }
    const std::string floor = outdir + "/Chao.jpg";
    if (!pictures::writeJpeg(floor, pictures::makeFloorTile(), {.quality = 92})) {
        std::fprintf(stderr, "mazeassets: cannot write %s\n", floor.c_str());
        return false;
    }
    return true;
}
