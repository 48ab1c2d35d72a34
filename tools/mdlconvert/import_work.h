// The bounds on the work one glTF file can ask of the import, whatever it repeats: accessor
// components read (the same accessor named by many primitives or channels counts each time),
// picture texels decoded (bounded by maxPicturePixels, gltf_load.h), bone frames sampled, the
// meshes' vertices and triangles, and vertex poses tried for blend bones. One
// ImportWork per file, passed to every room of the import that spends it.
#pragma once

#include "tools/mdlconvert/gltf_load.h"

#include <cstddef>
#include <string>

namespace mdlconvert::importing {

inline constexpr std::size_t maxComponentsRead = std::size_t(1) << 26;
inline constexpr std::size_t maxBoneFrames = std::size_t(1) << 21;
// The meshes' vertices and triangles in all, before simplification: several times what the games
// draw, and a bound on the simplifier's and strip builder's work.
inline constexpr std::size_t maxVerticesRead = 262144;
inline constexpr std::size_t maxTrianglesRead = 524288;
// Vertex poses tried while choosing blend bones (a vertex at a sample frame on one bone).
inline constexpr std::size_t maxBlendTests = std::size_t(1) << 25;

struct ImportWork {
    std::size_t components = 0, texels = 0, boneFrames = 0, vertices = 0, triangles = 0;
    std::size_t blendTests = 0;
};

[[noreturn]] inline void fail(const std::string& line) {
    throw ConvertError(line);
}

} // namespace mdlconvert::importing
