// gluBuild2DMipmaps' arithmetic for byte pixels: the rows as GL unpacks them (with the unpack
// alignment), and each level halved from the one above by averaging 2x2 blocks (2 texels where
// one side is already 1), down to 1x1 (four are rounded to nearest, two truncated, as GLU does).
// Pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace webgl {

struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> texels; // tightly packed rows, `components` bytes per texel
};

// The level-0 picture read from `data` (rows padded to `alignment` bytes) and all smaller levels.
// Only power-of-two sides are accepted: other sizes return no levels.
std::vector<MipLevel> buildMipmaps(int width, int height, int components, int alignment,
                                   const std::uint8_t* data);

// One level halved: the next smaller level of `level`.
MipLevel halveLevel(const MipLevel& level, int components);

} // namespace webgl
