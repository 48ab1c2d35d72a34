// Our PNG writer on libpng: 8-bit RGB or RGBA pictures, written so that the same pixels always give
// the same bytes (no time stamp, fixed compression settings).
#pragma once

#include "raster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// Pixels as they sit in memory: height rows of width * channels bytes, tightly packed.
struct PngPixels {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int channels = 3;            // 3 (RGB) or 4 (RGBA)
    bool bottomRowFirst = false; // true for GL read-backs and Rasters; PNG stores the top row first
};

// The whole file; empty when the pixels are unusable (no data, a size of 0 or one PNG cannot hold,
// a channel count other than 3 or 4) or the library failed.
std::vector<std::uint8_t> encodePng(const PngPixels& pixels);

// Writes the file under a temporary name beside `path` and renames it into place, so a failure
// never leaves a partly written picture under `path`. False (with a reason in *error when given)
// if anything failed; the process goes on either way.
bool writePng(const std::string& path, const PngPixels& pixels, std::string* error = nullptr);
bool writePng(const std::string& path, const Raster& picture, std::string* error = nullptr);

} // namespace pictures
