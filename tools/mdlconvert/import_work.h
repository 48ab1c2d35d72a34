// The bounds on the work one glTF file can ask of the import, whatever it repeats: accessor
// components read (the same accessor named by many primitives or channels counts each time),
// picture texels reduced, and bone frames sampled. One ImportWork per file, passed to every room
// of the import that spends it.
#pragma once

#include "tools/mdlconvert/gltf_load.h"

#include <cstddef>
#include <string>

namespace mdlconvert::importing {

inline constexpr std::size_t maxComponentsRead = std::size_t(1) << 26;
inline constexpr std::size_t maxTexelsReduced = std::size_t(1) << 26;
inline constexpr std::size_t maxBoneFrames = std::size_t(1) << 21;

struct ImportWork {
    std::size_t components = 0, texels = 0, boneFrames = 0;
};

[[noreturn]] inline void fail(const std::string& line) {
    throw ConvertError(line);
}

} // namespace mdlconvert::importing
