// Our JPEG writer on libjpeg's compressor: colour or greyscale baseline files, and the odd
// tables-only stream that tests use as a JPEG without a picture in it.
#pragma once

#include "raster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct JpegFormat {
    int quality = 90;         // 1 to 100
    bool greyscale = false;   // one component: the luma of each pixel
    bool progressive = false; // several scans instead of one baseline scan
};

// The whole file, the picture's top row first as JPEG stores it (the raster keeps its bottom row
// first). Empty if the compressor failed.
std::vector<std::uint8_t> encodeJpeg(const Raster& picture, const JpegFormat& format = {});
bool writeJpeg(const std::string& path, const Raster& picture, const JpegFormat& format = {});

// A stream holding only quantisation and Huffman tables: start marker, tables, end marker.
std::vector<std::uint8_t> encodeJpegTablesOnly();

} // namespace pictures
