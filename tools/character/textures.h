// The default character's textures and its two skin families.
//
// Each slot's picture is painted once; the families differ by palette (khaki explorer and arctic
// explorer). The face is 120 x 96 texels, which is not a power of two; the lamp glass is
// flat-shaded and the polished metal is chrome-mapped.
#pragma once

#include "tools/modelwriter/model_writer.h"

#include <vector>

namespace character {

struct CharacterTextures {
    std::vector<mdl::TextureDesc> textures;
    std::vector<std::vector<int>> skinFamilies; // one texture index per slot (layout.h)
};

CharacterTextures buildTextures();

} // namespace character
