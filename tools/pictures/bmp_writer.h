// Our BMP writer. The default assets use plain 24-bit files; the other forms (palettes, 16 and
// 32 bits with or without bit masks, top-down rows, the core and the longer info headers) exist so
// tests can write the variants a paint program might produce.
#pragma once

#include "raster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct BmpFormat {
    int bitsPerPixel = 24; // 1, 4, 8, 16, 24 or 32
    int headerSize = 40;   // 12 (core), 40, 52, 56, 108 or 124
    bool topDown = false;  // negative height, top row stored first; not with the core header
    // 16 and 32 bits: write these red, green, blue masks with BI_BITFIELDS. When false the file
    // uses the implicit layouts (5-5-5 for 16 bits, 8-8-8 for 32).
    bool bitfields = false;
    std::uint32_t masks[3] = {0, 0, 0};
    // With bitfields and a non-zero value, an alpha mask too (set to opaque in every pixel): after
    // a 40-byte header this is BI_ALPHABITFIELDS, in the longer headers their alpha field.
    std::uint32_t alphaMask = 0;
    // 1, 4 and 8 bits: the colour table; each pixel is stored as its nearest entry.
    std::vector<Rgb> palette;
};

// The whole file; empty when the format is inconsistent (unknown depth or header, a palette too
// large for the depth, masks that are zero or not one run of bits, top-down with a core header).
std::vector<std::uint8_t> encodeBmp(const Raster& picture, const BmpFormat& format = {});
bool writeBmp(const std::string& path, const Raster& picture, const BmpFormat& format = {});

// Writes bytes to a file; false if it could not be written completely.
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace pictures
