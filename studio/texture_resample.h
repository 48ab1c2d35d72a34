// Resampling a palettised model texture to the power-of-two RGBA image the GL texture is made from.
//
// Each output side is the smallest power of two at least as large as the source side, capped at
// 256. Every output texel averages four source texels picked through precomputed column and row
// tables (at a quarter and three quarters of the output texel's span), so power-of-two sources up
// to 256 are copied texel for texel, larger ones are box-filtered and odd sizes are stretched. Pure
// computation; the GL side is texture_upload.h.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int maxTextureSide = 256;

// Output side for a source side: 1 for 1 or less, else the next power of two, at most 256.
int resampledSide(int side);

struct ResampledTexture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // width * height texels, row 0 first, alpha 255
};

// width and height >= 1; indices holds width * height palette indices, row 0 first; palette holds
// 256 RGB entries.
ResampledTexture resampleTexture(int width, int height, const std::uint8_t* indices,
                                 const std::uint8_t* palette);
