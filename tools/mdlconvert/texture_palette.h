// A picture as a studio texture: reduced to at most 256 texels a side by halving (the renderer
// resamples to at most 256 anyway), then to a 256-colour palette by libimagequant.
#pragma once

#include "tools/modelwriter/model_writer.h"

#include <cstdint>
#include <vector>

namespace mdlconvert {

// rgba holds width * height texels, top row first. Fills the texture's size, indices and palette.
void paletteTexture(std::vector<std::uint8_t> rgba, int width, int height, mdl::TextureDesc& out);

} // namespace mdlconvert
