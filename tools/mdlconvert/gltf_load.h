// Reading a glTF 2.0 file (.glb, or .gltf with the files it names) into tinygltf's model, with the
// checks a stranger's file needs before tinygltf parses it:
// - only regular files are read (the input and every URI), each size checked before reading, and
//   all files of one glTF together at most maxInputBytes;
// - the JSON is counted before it costs memory: its nesting, its values in all and the elements of
//   each kind (nodes, accessors, materials, ...);
// - the GLB container's lengths, every buffer's byteLength and every buffer view inside its buffer;
// - every extension the file requires is one mdlconvert reads, or the file is refused by its name;
// - pictures are not decoded here: decodePicture (gltf_pictures.h) decodes the ones a material
// uses.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace mdlconvert {

// A file mdlconvert refuses or a limit of the studio format; what() is the line to print.
struct ConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// An output file that cannot be written; what() names it ("OUT.mdl: unable to write").
struct OutputError : ConvertError {
    using ConvertError::ConvertError;
};

// Bounds on what one glTF may cost, whatever it claims. A character the studio format can hold
// (128 bones, a few thousand triangles per submodel, a few textures) needs a small part of each.
inline constexpr std::uint64_t maxInputBytes = std::uint64_t(128) << 20; // all files together
inline constexpr int maxJsonDepth = 64;
inline constexpr std::size_t maxJsonValues = std::size_t(1) << 19;
inline constexpr int maxPictureSide = 4096;
inline constexpr std::int64_t maxPicturePixels = std::int64_t(32) << 20; // decoded, in all

// The extensions a file may require: read by the import, or decoded here.
inline constexpr const char* requiredExtensionsRead[] = {
    "KHR_mesh_quantization", "EXT_meshopt_compression", "KHR_draco_mesh_compression",
    "KHR_texture_transform"};

// Whole regular file at path, at most limit bytes; anything else (missing, a folder, a FIFO, a
// device, larger than limit) throws ConvertError with the reason, before a byte is read.
std::vector<std::uint8_t> readRegularFile(const std::string& path, std::uint64_t limit);

// Parses the bytes of a .glb (binary) or .gltf (JSON; its external files are read from baseDir,
// or refused when externalFiles is false). Throws ConvertError naming the fault.
//
// Images are left undecoded: a URI image's `image` holds the bytes of its file (a file that could
// not be read leaves it empty and the reason in `extras_json_string`), an image in a buffer view
// keeps only its view. Its width and height are 0 until decodePicture.
tinygltf::Model parseGltf(std::span<const std::uint8_t> bytes, bool binary,
                          const std::string& baseDir, bool externalFiles = true);

// Reads and parses a file; binary when its name ends in .glb (any case).
tinygltf::Model loadGltfFile(const std::string& path);

// A file name as a relative URI reference: every byte but the unreserved ones percent-encoded,
// so that a reader's decoding gives the name back.
std::string percentEncoded(const std::string& name);

} // namespace mdlconvert
