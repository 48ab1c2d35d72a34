#include "web/gl/mipmaps.h"

#include <cstring>

namespace webgl {

namespace {

bool powerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

} // namespace

MipLevel halveLevel(const MipLevel& level, int c) {
    MipLevel out;
    out.width = level.width > 1 ? level.width / 2 : 1;
    out.height = level.height > 1 ? level.height / 2 : 1;
    out.texels.resize(std::size_t(out.width) * std::size_t(out.height) * std::size_t(c));
    const int dx = level.width > 1 ? 1 : 0;
    const int dy = level.height > 1 ? 1 : 0;
    const int count = (1 + dx) * (1 + dy);
    const auto texel = [&](int x, int y, int k) {
        return unsigned(level.texels[(std::size_t(y) * std::size_t(level.width) + std::size_t(x)) *
                                         std::size_t(c) +
                                     std::size_t(k)]);
    };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int k = 0; k < c; ++k) {
                const int sx = x * (1 + dx), sy = y * (1 + dy);
                unsigned sum = 0;
                for (int j = 0; j <= dy; ++j)
                    for (int i = 0; i <= dx; ++i) sum += texel(sx + i, sy + j, k);
                // GLU rounds the average of four and truncates the average of two.
                const unsigned rounding = count == 4 ? 2u : 0u;
                out.texels[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) *
                               std::size_t(c) +
                           std::size_t(k)] = std::uint8_t((sum + rounding) / unsigned(count));
            }
    return out;
}

std::vector<MipLevel> buildMipmaps(int width, int height, int components, int alignment,
                                   const std::uint8_t* data) {
    std::vector<MipLevel> levels;
    if (!powerOfTwo(width) || !powerOfTwo(height) || components < 1 || components > 4 ||
        (alignment != 1 && alignment != 2 && alignment != 4 && alignment != 8))
        return levels;
    MipLevel base;
    base.width = width;
    base.height = height;
    const std::size_t row = std::size_t(width) * std::size_t(components);
    const std::size_t stride =
        (row + std::size_t(alignment) - 1) / std::size_t(alignment) * std::size_t(alignment);
    base.texels.resize(row * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&base.texels[row * std::size_t(y)], data + stride * std::size_t(y), row);
    levels.push_back(std::move(base));
    while (levels.back().width > 1 || levels.back().height > 1)
        levels.push_back(halveLevel(levels.back(), components));
    return levels;
}

} // namespace webgl
