// Writes studio model files (.mdl) from a plain C++ description.
//
// The default character, the unit-test fixtures and the fuzzers' seed corpora are all built with
// this writer, so a fixture is a few readable lines instead of a binary blob. The writer encodes
// the run-length animation streams itself, lays out every table, and can put the textures in a
// separate texture file and sequences into sequence-group files. It writes valid models only when
// the description is valid; tests that need a damaged model write a valid one and break a field of
// the output bytes afterwards (records.h gives the layouts).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mdl {

// Channel order: position x, y, z, then rotation x, y, z.
inline constexpr int channelCount = 6;

struct BoneDesc {
    std::string name;
    int parent = -1;
    std::array<float, channelCount> defaultValue{};
    std::array<float, channelCount> valueScale{1, 1, 1, 1, 1, 1};
    std::array<int, channelCount> controller{-1, -1, -1, -1, -1, -1};
};

struct ControllerDesc {
    int bone = 0;
    int kind = 0; // translation 1/2/4, rotation 8/16/32, | 0x8000 to wrap
    float rangeStart = 0;
    float rangeEnd = 0;
    int inputSlot = 0; // 0-3, or 4 for the mouth
};

// Stored (raw int16) values of one channel, one per frame; empty = no stored animation (offset 0).
using ChannelFrames = std::vector<std::int16_t>;
// One blend set: per bone, the six channels.
using BlendSet = std::vector<std::array<ChannelFrames, channelCount>>;

struct SequenceDesc {
    std::string name;
    float framesPerSecond = 10;
    int frameCount = 1;
    int motionFlags = 0;
    int motionBone = 0;
    std::vector<BlendSet> blends; // blendCount = blends.size() (1, 2 or 4)
    std::array<int, 2> blendKind{};
    std::array<float, 2> blendStart{};
    std::array<float, 2> blendEnd{};
    int group = 0; // 0: main file; n >= 1: sequence group file n
};

struct CommandVertex {
    int vertex = 0;
    int normal = 0;   // index into the submodel's normal list
    int s = 0, t = 0; // texel coordinates
};

struct TriangleCommand {
    bool fan = false; // strip otherwise
    std::vector<CommandVertex> vertices;
};

struct Point {
    float x = 0, y = 0, z = 0;
};

struct MeshDesc {
    int skinSlot = 0;
    std::vector<Point> normals; // in the bone's space; this mesh's normals, in order
    std::vector<int> normalBones;
    // Normal indices in the commands index the submodel's whole normal list (earlier meshes'
    // normals come first).
    std::vector<TriangleCommand> commands;
};

struct SubModelDesc {
    std::string name;
    std::vector<Point> vertices; // in the bone's space
    std::vector<int> vertexBones;
    std::vector<MeshDesc> meshes;
};

struct BodyPartDesc {
    std::string name;
    int bodyDivisor = 1;
    std::vector<SubModelDesc> subModels;
};

struct TextureDesc {
    std::string name;
    int flags = 0; // 1 flat shading, 2 chrome
    int width = 1, height = 1;
    std::vector<std::uint8_t> indices;       // width * height palette indices, row 0 first
    std::array<std::uint8_t, 768> palette{}; // 256 RGB entries
};

struct ModelDesc {
    std::string name;
    std::vector<BoneDesc> bones;
    std::vector<ControllerDesc> controllers;
    std::vector<SequenceDesc> sequences;
    std::vector<BodyPartDesc> bodyParts;
    std::vector<TextureDesc> textures;
    // Rows of texture indices, one entry per skin slot; empty: one row whose slot i is texture i.
    std::vector<std::vector<int>> skinFamilies;
    // Put textures and skins into the "T.mdl" file. A main file without textures always sends the
    // loader to that file, so a model with no textures should set this (it then gets an empty one).
    bool texturesInSeparateFile = false;
};

// The bytes of every file of one model.
struct ModelFiles {
    std::vector<std::uint8_t> main;
    std::vector<std::uint8_t> texture;             // empty unless texturesInSeparateFile
    std::vector<std::vector<std::uint8_t>> groups; // groups[n] is file n; groups[0] stays empty
};

// Number of sequence groups a description needs (1 + the highest group index).
int sequenceGroupCount(const ModelDesc& model);

// Encodes one channel's per-frame values as runs (validCount, totalCount, values): a run stores
// values while they change and repeats its last stored value for equal trailing frames; runs cover
// at most 255 frames. 10, 20, 20, 20, 30 gives 02 04 0A 00 14 00 01 01 1E 00.
std::vector<std::uint8_t> encodeChannel(const ChannelFrames& frames);

// Lays out every file of the model. Throws std::runtime_error with a message naming the fault when
// the description is invalid (array sizes, channel lengths against frameCount, indices, names too
// long for their fields) or when a channel's runs would lie more than 65535 bytes after its
// BoneAnimRecord. Renderer capacities (bones, vertices, controllers) are not enforced here.
ModelFiles writeModel(const ModelDesc& model);

// Writes the files next to each other: mainPath, its texture file when the textures are separate,
// and the group files, named as the loader derives them (studio/model_names.h). Returns false if a
// file could not be written; throws like writeModel on an invalid description.
bool writeModelFiles(const ModelDesc& model, const std::string& mainPath);

} // namespace mdl
