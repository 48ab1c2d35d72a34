// Decoding the pictures of a glTF file that a material uses, one at a time and only then: sized by
// the decoder that decodes them (stb_image, as tinygltf uses) before any texel is decoded, within
// maxPictureSide a side and maxPicturePixels in all.
#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mdlconvert {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // 8-bit RGBA, top row first
};

// Image `index` of a model parseGltf read: the bytes of its URI's file or of its buffer view, a
// PNG or a JPEG. texelsDecoded counts the texels of every picture decoded for the file so far.
// Throws ConvertError naming the image and the reason.
Picture decodePicture(const tinygltf::Model& m, int index, std::size_t& texelsDecoded);

} // namespace mdlconvert
