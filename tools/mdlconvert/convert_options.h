// mdlconvert's command line: which way to convert (by the files' extensions) and the options of
// that way. Pure parsing; the files are read afterwards.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mdlconvert {

enum class Direction { toGltf, fromGltf };

struct ConvertOptions {
    Direction direction = Direction::toGltf;
    std::string input, output;
    // Export.
    int body = 0, skin = 0;
    std::array<std::optional<float>, 4> controllers;
    std::optional<float> mouth;
    std::array<std::optional<float>, 2> blends;
    // Import.
    std::optional<float> fps;
    std::vector<std::pair<int, std::string>> sequences; // slot, animation name
    bool textureFile = false;
    bool groups = false;
    std::optional<float> height;     // --height H: stand H units tall
    std::optional<float> scale;      // --scale S: the file's units times S
    std::optional<int> maxTriangles; // --max-triangles N
};

struct ParsedCommand {
    std::optional<ConvertOptions> options; // empty after --help or a mistake
    bool help = false;
    std::string error; // one line, without the usage text
};

// args excludes the program name.
ParsedCommand parseCommand(const std::vector<std::string>& args);

std::string usageText();

// True when the name ends in the extension, whatever the letters' case (".glb", ".gltf", ".mdl").
bool hasExtension(const std::string& name, const std::string& extension);

} // namespace mdlconvert
