// The small models the fuzzers start from, written with our model writer. Between them they use
// every part of the format the loader checks and the renderer reads: textures in the main file and
// in a texture file, sequence-group files, 1-, 2- and 4-way blends, every controller kind with the
// mouth and a wrapping one, chrome and flat-shaded textures, two skin families, several submodels,
// strips and fans, motion zeroing and channels long enough to need more than one run.
#pragma once

#include "tools/modelwriter/model_writer.h"

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, mdl::ModelDesc>> seedModels();
