// Power-of-two resampling of palettised textures with four-tap box averaging.
#include "studio/texture_resample.h"

#include <algorithm>
#include <cstddef>

namespace {

// Source positions sampled for each output position: at a quarter and three quarters of the span
// the output position covers. The clamp only matters for float rounding on huge sources.
void sampleTable(int source, int output, int* first, int* second) {
    const float scale = float(source) / float(output);
    for (int i = 0; i < output; ++i) {
        first[i] = std::min(int((i + 0.25) * scale), source - 1);
        second[i] = std::min(int((i + 0.75) * scale), source - 1);
    }
}

} // namespace

int resampledSide(int side) {
    int out = 1;
    while (out < side && out < maxTextureSide) out *= 2;
    return out;
}

ResampledTexture resampleTexture(int width, int height, const std::uint8_t* indices,
                                 const std::uint8_t* palette) {
    ResampledTexture out;
    out.width = resampledSide(width);
    out.height = resampledSide(height);
    out.rgba.resize(std::size_t(out.width) * out.height * 4);

    int col1[maxTextureSide], col2[maxTextureSide], row1[maxTextureSide], row2[maxTextureSide];
    sampleTable(width, out.width, col1, col2);
    sampleTable(height, out.height, row1, row2);

    std::uint8_t* dst = out.rgba.data();
    for (int i = 0; i < out.height; ++i) {
        const std::uint8_t* rowA = indices + std::size_t(row1[i]) * width;
        const std::uint8_t* rowB = indices + std::size_t(row2[i]) * width;
        for (int j = 0; j < out.width; ++j, dst += 4) {
            const std::uint8_t* p1 = palette + 3 * rowA[col1[j]];
            const std::uint8_t* p2 = palette + 3 * rowA[col2[j]];
            const std::uint8_t* p3 = palette + 3 * rowB[col1[j]];
            const std::uint8_t* p4 = palette + 3 * rowB[col2[j]];
            for (int c = 0; c < 3; ++c) dst[c] = std::uint8_t((p1[c] + p2[c] + p3[c] + p4[c]) >> 2);
            dst[3] = 255;
        }
    }
    return out;
}
