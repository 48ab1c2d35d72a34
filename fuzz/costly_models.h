// Small model files that ask for a great deal of work: counts near the int32 limit with nothing
// behind them, tables that many records share, one picture behind many texture records, one long
// animation stream behind every channel, and a sequence name under a texture's pixel offset. Each
// is the sample model with one part rebuilt, a few kilobytes to a few hundred; the loader must
// refuse it with one line or load it within its work budgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace costly {

using Bytes = std::vector<std::uint8_t>;

// The sample model's textures in its main file, with a skin table of `families` rows of `slots`
// entries (0 or less: no entries) and no meshes, so that no entry is needed.
Bytes skinTableWithoutEntries(std::int32_t families, std::int32_t slots);

// `parts` body parts that all list one table of `subModels` submodels, each of which lists one
// table of `meshes` meshes, each naming one strip of `commands` vertices. With firstEmpty,
// submodel 0 has no meshes and no vertices, so body number 0 draws nothing.
Bytes sharedGeometry(int parts, int subModels, int meshes, int commands, bool firstEmpty = false);

// `count` texture records that all point at one side x side picture.
Bytes sharedPicture(int count, int side);

// 128 bones, and sequence 0 of `frames` frames in `blendSets` blend sets (1, 2 or 4) whose every
// channel points at one stream of runs of `framesPerRun` frames (1-255) covering all the frames.
Bytes longAnimation(std::int32_t frames, int blendSets, int framesPerRun);

// Sequence 0 named `name` (at most 3 characters), with the last texture record's pixel offset on
// the first four bytes of that name: the name is also the offset of the texture's pixels.
Bytes sequenceNameUnderTexture(const std::string& name);

// A few of each kind, by name, small enough for the fuzzers' input limit (64 KiB): seeds that
// start the fuzzers next to the budgets' edges.
struct Named {
    std::string name;
    Bytes main;
};
std::vector<Named> seedSizedModels();

} // namespace costly
