// What mdlinfo tells about a studio model: the files it consists of, its skeleton as a tree,
// controllers, sequences, body parts, textures and skin families, and whether the game's loader
// would accept it.
//
// Reading the files is kept apart from describing them: readModelFiles gathers the bytes the way
// the game's loader would (main file, texture file when the main file has no textures, sequence
// group files), without GL; describeModel only formats bytes that the loader's validator has
// accepted, so a damaged file is reported by its first fault and never read further.
#pragma once

#include "studio/model_validate.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace mdlinfo {

struct FileRead {
    std::string role; // "main", "textures", "group N"
    std::string path;
    bool found = false;
    std::vector<std::uint8_t> bytes;
    std::string problem; // the loader's line when the file could not be read
};

struct ModelRead {
    std::string mainPath;
    std::vector<FileRead> files; // main first, then the texture file, then groups 1, 2, ...
    // The loader's line for the first file that could not be read, if any (it would stop there).
    std::optional<std::string> unreadable;
    ModelBytes bytes() const;
};

ModelRead readModelFiles(const std::string& mainPath);

// The files section: one line per file with its role, name and size. Into a string, or written
// line by line to a stream.
std::string describeFiles(const ModelRead& model);
void writeFiles(const ModelRead& model, std::FILE* stream);

// Bones, controllers, sequences, body parts, textures and skins of a model that validated; tables
// longer than 256 rows (a body part's submodels past 32, a skin row's slots past 32) are cut there
// with a line saying how many more there are. Into a string, or written line by line to a stream.
std::string describeModel(const ModelRead& model);
void writeModel(const ModelRead& model, std::FILE* stream);

// "valid" or the loader's one-line reason; the model is usable exactly when this has no value.
std::optional<std::string> modelProblem(const ModelRead& model);

} // namespace mdlinfo
