// mdlview's command line: the model to open and, for pictures made without a display, what to
// draw and where to write it. Pure parsing; checks that need the model (sequence names, frame
// ranges, skins) come after loading (picture_request.h).
#pragma once

#include "viewer/pose_options.h"

#include <optional>
#include <string>
#include <vector>

namespace viewer {

inline constexpr int maxPictureSide = 8192;
inline constexpr int maxSheetFrames = 1024;

enum class Mode { interactive, shot, sheet, textures };
enum class PictureFormat { png, jpeg };

// The format a picture's file name asks for: ".png", or ".jpg" / ".jpeg", in any letter case;
// nullopt for any other name.
std::optional<PictureFormat> pictureFormatOf(const std::string& path);

struct Options {
    Mode mode = Mode::interactive;
    std::string model;
    std::string output; // the picture file of --shot or --sheet
    PictureFormat format = PictureFormat::png;
    std::optional<std::string> sequence; // a number or a name
    std::optional<float> frame;
    float yawDegrees = 30.0f, pitchDegrees = 15.0f;
    int width = 0, height = 0; // picture (shot) or cell (sheet) size; 0 until parsed or defaulted
    int skin = 0;
    int body = 0;
    int frames = 0; // sheet cells
    bool grid = false;
    bool allSequences = false; // --sheet with --sequence all: one row per sequence
    PoseSettings pose;
    std::optional<Colour> background;
    bool transparent = false;   // PNG with alpha: the model over nothing
    std::string texturesFolder; // --textures
};

struct ParsedOptions {
    std::optional<Options> options; // empty on a usage error or after --help
    bool help = false;
    std::string error; // one line saying what is wrong, without the usage text
};

// Cells across a sheet of `frames` cells: the smallest square that holds them.
int sheetColumns(int frames);

// args excludes the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// The usage line and the options, for standard error after a mistake and standard output on --help.
std::string usageText();

} // namespace viewer
