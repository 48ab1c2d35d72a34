// One check of a whole studio model, done before anything reads its records.
//
// The renderer uses the file buffers in place and trusts every offset, count and index in them, so
// the loader hands the bytes of all of a model's files to validateModel first and refuses the model
// when it returns a problem. After a clean result the pose, lighting and drawing code can follow
// any offset or index without a check: every table lies inside its file, every index names an
// existing record or element, parents come before their children, every animation channel's runs
// cover all frames of their sequence, every triangle command stream ends inside its file, and the
// fixed capacities of the working buffers (records.h) hold.
//
// The upload writes each texture's GL name over its record's pixel offset, any value the driver
// hands out. So a model is refused when one of those fields shares a byte with anything read after
// that write: a header field, a record field, a table, a run, a command stream, or the pixels and
// palette of a later texture. Counts below zero make their loops run zero times, and a table of
// nothing needs no offset inside its file.
//
// Besides what is safe to read, a valid model keeps to work budgets (docs/model-files.md), so a
// small file cannot make the validator, a draw or a tool loop for minutes: every table is checked
// once however many records name it, and what the draws, the pose and the upload would do for all
// those names is counted against the budgets below.
//
// Pure computation over byte spans: allocates only the reason text and its memos of the submodels
// and command streams already checked; no file or GL access.
#pragma once

#include "studio/records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Draw work: for every body part 1 + the work of its heaviest submodel, which is its vertices +
// its normals + for each of its meshes 1 + the command vertices of the stream the mesh names. One
// draw sends at most this much. The heaviest model the renderer's capacities allow in four body
// parts (2048 vertices, 2048 normals and a strip through every vertex in each) takes about 25,000.
// Triangles are drawn at whatever size the pose gives them, so the budget also bounds the filling:
// tens of thousands of triangles that each cover the picture take seconds in a software renderer.
inline constexpr std::int64_t maxDrawWork = std::int64_t(1) << 16;
// Listing work: every submodel of every body part, 1 + its meshes each; what the tools walk.
inline constexpr std::int64_t maxListWork = std::int64_t(1) << 20;
// Animation work: the runs walked to reach the last frame of every channel of every blend set of
// every sequence, summed. Runs of stored values cover up to 255 frames each, so real sequences walk
// a handful per channel.
inline constexpr std::int64_t maxAnimationWork = std::int64_t(1) << 22;
// Texture work: the texels of all texture records once resampled for GL (at most 256 x 256 each),
// the memory and time the upload spends, however many records share one picture: 64 textures of
// the largest size.
inline constexpr std::int64_t maxTextureTexels = std::int64_t(1) << 22;
// Skin table sides, families and slots each: an entry is an int16 texture index, so 32767 is the
// most textures a table can name; the count bounds what the tools list even for a table of no
// entries.
inline constexpr std::int32_t maxSkinTableSide = 32767;

enum class ModelFileKind { main, texture, group };

// The first thing found wrong, and the file it lies in.
struct ModelProblem {
    ModelFileKind file = ModelFileKind::main;
    int group = 0; // the group file's number when file is ModelFileKind::group
    std::string reason;
};

// The bytes of every file of one model, as the loader reads them.
struct ModelBytes {
    std::span<const std::uint8_t> main;
    std::span<const std::uint8_t> texture; // supplies the textures when the main file has none
    std::array<std::span<const std::uint8_t>, maxSequenceGroups> groups{}; // n: group file n
};

// What the loader needs from the main file before it opens any companion file: a whole header and
// no more sequence groups than the instance can hold.
std::optional<ModelProblem> checkMainHeader(std::span<const std::uint8_t> main);

// The whole model; nullopt when it is safe to use.
std::optional<ModelProblem> validateModel(const ModelBytes& model);
