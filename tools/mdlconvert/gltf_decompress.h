// The compressed geometry other tools write, decoded into plain buffer views before the import
// reads it: EXT_meshopt_compression (meshoptimizer's decoder) and KHR_draco_mesh_compression
// (Draco's decoder). The decoded bytes count against what one glTF may cost (bytesLeft).
#pragma once

#include <tiny_gltf.h>

#include <cstdint>

namespace mdlconvert {

// Replaces every compressed buffer view and primitive of the model by its decoded data, in new
// buffers. Throws ConvertError naming the view or primitive that does not decode.
void decompressGltf(tinygltf::Model& model, std::uint64_t& bytesLeft);

} // namespace mdlconvert
