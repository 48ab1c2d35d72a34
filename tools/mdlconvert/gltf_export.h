// A studio model as a glTF 2.0 asset: the skeleton as nodes under one root node that turns the
// model's axes into glTF's, one skin, the meshes of one body number, one material per texture of
// one skin family (PNG pictures), and every sequence as an animation sampled at its stored frames
// by the games' own pose code.
#pragma once

#include "tools/mdlconvert/source_model.h"

#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mdlconvert {

// The model's x (forward), y (left), z (up) become glTF's +Z (front), +X and +Y (up): the root
// node's rotation, a turn of 240 degrees about (1, 1, 1).
inline constexpr std::array<double, 4> axesTurn{-0.5, -0.5, -0.5, 0.5};

struct ExportOptions {
    int body = 0;
    int skin = 0;
    // Controller slots 0-3, the mouth and the two blenders at these values (degrees or units, as
    // mdlview shows them); unset ones stay at the games' start values.
    std::array<std::optional<float>, 4> controllers;
    std::optional<float> mouth;
    std::array<std::optional<float>, 2> blends;
    // Pictures: inside the binary buffer (.glb) or as files named by these URIs (.gltf).
    bool separateFiles = false;
    std::string fileStem; // for the .bin and PNG names of separate files
};

struct ExportedAsset {
    tinygltf::Model gltf;
    // With separateFiles: the PNG files to write beside the .gltf, by file name (the images' URIs
    // are these names percent-encoded).
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pictures;
};

ExportedAsset exportModel(SourceModel& model, const ExportOptions& options);

// The asset as one .glb file's bytes.
std::vector<std::uint8_t> glbBytes(const tinygltf::Model& gltf);

// Writes OUT.glb, or OUT.gltf with its .bin and PNG files beside it. False with a reason otherwise.
bool writeAsset(const ExportedAsset& asset, const std::string& path, std::string& error);

} // namespace mdlconvert
