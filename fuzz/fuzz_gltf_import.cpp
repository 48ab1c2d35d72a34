// Fuzz target: mdlconvert's glTF import, from the file's bytes to a model the games' validator
// accepts. Input starting with "glTF" is read as a .glb, anything else as a .gltf's JSON (external
// files refused). A refused file ends in ConvertError, the one line mdlconvert prints; any other
// exception or fault is a finding.
#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/model_output.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mdlconvert;
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    try {
        const tinygltf::Model gltf = parseGltf({data, size}, binary, "/nonexistent", false);
        ImportOptions options;
        options.name = "fuzz";
        const ImportResult result = importGltf(gltf, options);
        encodeImportedModel(result.model);
    } catch (const ConvertError&) {
    }
    return 0;
}
