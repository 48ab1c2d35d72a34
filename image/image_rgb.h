// The RGB picture the BMP reader hands out, and how to release it.
//
// Rows are tightly packed (width * 3 bytes, no padding) and the first row is the bottom row of the
// picture, the order a bottom-up BMP stores them and the order glTexImage2D expects for t = 0.
// The record and its pixel block come from malloc; freeImage releases both.
#pragma once

#include <cstdint>
#include <memory>

struct ImageRGB {
    std::int32_t width = 0;
    std::int32_t height = 0;
    unsigned char* pixels = nullptr; // height rows of width * 3 bytes, red, green, blue
};

// Releases the record and its pixels; null is fine.
void freeImage(ImageRGB* image);

struct ImageDeleter {
    void operator()(ImageRGB* image) const { freeImage(image); }
};
using ImagePtr = std::unique_ptr<ImageRGB, ImageDeleter>;
