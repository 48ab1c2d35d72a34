// Loading a model again while the window shows one: its files read without ending the program on
// a failure, the files to watch for changes, the decision to reload, and the other main model
// files of its folder for the previous and next model keys.
#pragma once

#include "studio/model_instance.h"
#include "studio/texture_upload.h"

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// Reads, validates and adopts the model's files into `fresh` (a new instance), uploading with the
// installed uploader. "" when it is loaded; otherwise the line the loader would have printed
// ("unable to open ...", "homer.mdl: invalid model: ...") and `fresh` is left without a model.
std::string loadModelQuietly(const std::string& path, ModelInstance& fresh);

// The files a loaded model was read from: the main file, the texture file when the main file has
// no textures, and the sequence group files.
std::vector<std::string> modelFilePaths(const std::string& mainPath, const ModelInstance& loaded);

struct FileStamp {
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::vector<FileStamp> stampFiles(const std::vector<std::string>& paths);

// Reload when any watched file's stamp differs from the one last seen (a file replaced, rewritten,
// removed or put back).
bool filesChanged(const std::vector<FileStamp>& seen, const std::vector<FileStamp>& now);

// Of the file names in a folder, the main model files in name order: names ending in ".mdl" (any
// case), without the texture files ("<main>T.mdl") and sequence group files ("<main>NN.mdl") of a
// main file beside them.
std::vector<std::string> mainModelNames(const std::vector<std::string>& names);
// The main model files of the folder holding `path`.
std::vector<std::string> mainModelsBeside(const std::string& path);
// The file `step` places from `current` (by file name) in `list`, wrapping; `current` when the list
// is empty. A current file not in the list steps from where it would sort.
std::string neighbourModel(const std::vector<std::string>& list, const std::string& current,
                           int step);

} // namespace viewer
