// A studio model loaded for conversion: the game's own loader and validator, with an uploader that
// keeps a copy of every texture's indices and palette instead of making GL textures (the loader
// overwrites the record's pixel offset with the texture's name, so the pixels are copied as they
// pass through the uploader).
#pragma once

#include "studio/model_instance.h"
#include "tools/modelwriter/model_writer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mdlconvert {

struct SourceTexture {
    std::string name;
    int flags = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices;
    std::array<std::uint8_t, 768> palette{};
};

struct SourceModel {
    std::string name; // the main file's name without folder and extension
    ModelInstance instance;
    std::vector<SourceTexture> textures; // in the texture table's order
};

// Reads the model's files as the games do. A missing, unreadable or invalid model ends the program
// with the loader's one line and status 1.
std::unique_ptr<SourceModel> loadSourceModel(const std::string& mainPath);

// The same from bytes in memory (tests, benchmarks); the loader's problem line when invalid.
std::unique_ptr<SourceModel> loadSourceModel(const mdl::ModelFiles& files, const std::string& name,
                                             std::string* problem = nullptr);

// A fixed-size name field up to its first zero byte.
std::string fieldName(const char* field, std::size_t size);

} // namespace mdlconvert
