// Main files crafted so that the texture upload, which writes each texture's GL name over its
// record's pixel offset, would change bytes that are read after it. Both passed the model check
// before it learnt where the upload writes, and then read far out of bounds in the draw or in the
// next upload. They stay as regression inputs and test files; a correct loader refuses them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A mesh record laid over the last texture record so that the mesh's command offset is that
// texture's pixel offset: after the upload the commands are read from the GL name.
std::vector<std::uint8_t> meshOverTextureName();

// The texture table at byte 108, so that record 0's pixel offset is the header's own texture
// offset: after the first upload the table seems to start at the GL name.
std::vector<std::uint8_t> textureTableOverHeader();

// Both, by name, with the line the loader refuses each with (after "<file>: invalid model: ").
struct CraftedModel {
    std::string name;
    std::vector<std::uint8_t> main;
    std::string reason;
};
std::vector<CraftedModel> craftedModels();
