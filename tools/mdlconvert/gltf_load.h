// Reading a glTF 2.0 file (.glb, or .gltf with the files it names) into tinygltf's model, with the
// checks a hostile file needs before tinygltf parses it: the GLB container's lengths, the JSON's
// nesting depth, the pictures' sizes before they are decoded and the number of pixels in all.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace mdlconvert {

// A file mdlconvert refuses or a limit of the studio format; what() is the line to print.
struct ConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int maxJsonDepth = 64;
inline constexpr int maxPictureSide = 4096;
inline constexpr std::int64_t maxPicturePixels = 64ll << 20; // all pictures of one file together

// Parses the bytes of a .glb (binary) or .gltf (JSON; its external files are read from baseDir,
// or refused when externalFiles is false). Throws ConvertError naming the fault.
tinygltf::Model parseGltf(std::span<const std::uint8_t> bytes, bool binary,
                          const std::string& baseDir, bool externalFiles = true);

// Reads and parses a file; binary when its name ends in .glb (any case).
tinygltf::Model loadGltfFile(const std::string& path);

} // namespace mdlconvert
