// glTF characters at the import's bounds, made here with tinygltf: the costliest files mdlconvert
// still accepts, one per bound, for the benchmark that compares their import with a plain read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boundcharacters {

struct BoundFile {
    std::string name; // names the bound
    std::vector<std::uint8_t> glb;
};

// "pictures": two materials in use, each a 4096 x 4096 noisy PNG (all of maxPicturePixels);
// "frames": 128 joints animated for 2^21 bone frames in all (maxBoneFrames), every joint turning
// (and resampled to fit the format's run offsets);
// "vertices": one skinned mesh over 128 joints of as many vertices and triangles as the import
// reads (maxVerticesRead, maxTrianglesRead), simplified down to what the games draw.
std::vector<BoundFile> boundFiles();

} // namespace boundcharacters
