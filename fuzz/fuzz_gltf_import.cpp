// Fuzz target: mdlconvert's glTF import through its real file loader, from files on disk to a
// model the games' validator accepts. An input starting with "glTF" is written as in.glb; any other
// is a .gltf and the files it names, in one input:
//
//     JSON of in.gltf
//     \n#file NAME\n  bytes of NAME          (any number of these; NAME of [A-Za-z0-9._-])
//
// each written into a scratch folder of the process (emptied before every input), and in.gltf or
// in.glb loaded with loadGltfFile. A refused file ends in ConvertError, the one line mdlconvert
// prints; any other exception, fault, leak, or an input slower than the runner's per-input limit
// (-timeout) is a finding.
#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/model_output.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

fs::path& scratchPath() {
    static fs::path folder;
    return folder;
}

// The process's scratch folder, removed when the process ends normally.
const fs::path& scratch() {
    fs::path& folder = scratchPath();
    if (folder.empty()) {
        std::string pattern = (fs::temp_directory_path() / "fuzz-gltf-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(scratchPath(), ignored);
        });
    }
    return folder;
}

void write(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

bool plainName(std::string_view name) {
    if (name.empty() || name.size() > 40 || name == "." || name == "..") return false;
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

// The input's files into the scratch folder; the one to load.
fs::path writeFiles(std::string_view input) {
    const fs::path& dir = scratch();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    if (input.size() >= 4 && input.substr(0, 4) == "glTF") {
        write(dir / "in.glb", input);
        return dir / "in.glb";
    }
    static constexpr std::string_view mark = "\n#file ";
    std::size_t at = input.find(mark);
    write(dir / "in.gltf", input.substr(0, at));
    int files = 0;
    while (at != std::string_view::npos && files < 8) {
        const std::size_t nameStart = at + mark.size();
        const std::size_t nameEnd = input.find('\n', nameStart);
        if (nameEnd == std::string_view::npos) break;
        const std::size_t next = input.find(mark, nameEnd + 1);
        const std::string_view name = input.substr(nameStart, nameEnd - nameStart);
        if (plainName(name) && name != "in.gltf") {
            write(dir / std::string(name),
                  input.substr(nameEnd + 1, next == std::string_view::npos ? std::string_view::npos
                                                                           : next - nameEnd - 1));
            ++files;
        }
        at = next;
    }
    return dir / "in.gltf";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mdlconvert;
    const fs::path file = writeFiles({reinterpret_cast<const char*>(data), size});
    try {
        const tinygltf::Model gltf = loadGltfFile(file.string());
        ImportOptions options;
        options.name = "fuzz";
        ImportResult result = importGltf(gltf, options);
        fitSequenceBlocks(result);
        encodeImportedModel(result.model);
    } catch (const ConvertError&) {
    }
    return 0;
}
