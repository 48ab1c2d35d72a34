// Writes the seed corpus of the glTF import target: our export of every fuzz seed model and of a
// small default-character-like sample, each as a .glb, as a .gltf with its buffer inside the JSON
// (a data URI), and as a .gltf with its buffer and pictures in files of their own (the target's
// "\n#file NAME\n" parts), into OUTDIR/fuzz_gltf_import.
#include "seed_models.h"

#include "tools/mdlconvert/gltf_export.h"
#include "tools/modelwriter/sample_model.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gltf_seeds OUTDIR\n");
        return 2;
    }
    const fs::path out = fs::path(argv[1]) / "fuzz_gltf_import";
    fs::create_directories(out);
    auto models = seedModels();
    models.emplace_back("sample", mdl::sampleModel());
    for (const auto& [name, desc] : models) {
        std::string problem;
        auto source = mdlconvert::loadSourceModel(mdl::writeModel(desc), name, &problem);
        if (!source) continue; // only models the games load have an export
        const mdlconvert::ExportedAsset asset = mdlconvert::exportModel(*source, {});
        const std::vector<std::uint8_t> glb = mdlconvert::glbBytes(asset.gltf);
        std::ofstream(out / (name + ".glb"), std::ios::binary)
            .write(reinterpret_cast<const char*>(glb.data()), std::streamsize(glb.size()));
        tinygltf::TinyGLTF writer;
        writer.SetImageWriter(nullptr, nullptr);
        std::ostringstream json;
        writer.WriteGltfSceneToStream(&asset.gltf, json, false, false);
        std::ofstream(out / (name + ".gltf"), std::ios::binary) << json.str();

        // The same with its files beside it: the buffer's data URI replaced by "in.bin".
        mdlconvert::ExportOptions separate;
        separate.separateFiles = true;
        separate.fileStem = "in";
        const mdlconvert::ExportedAsset files = mdlconvert::exportModel(*source, separate);
        std::ostringstream separateJson;
        writer.WriteGltfSceneToStream(&files.gltf, separateJson, false, false);
        std::string text = separateJson.str();
        const std::size_t at = text.find("data:application/octet-stream;base64,");
        if (at == std::string::npos) continue;
        text.replace(at, text.find('"', at) - at, "in.bin");
        const auto& bin = files.gltf.buffers[0].data;
        text += "\n#file in.bin\n" + std::string(bin.begin(), bin.end());
        for (const auto& [file, png] : files.pictures)
            text += "\n#file " + file + "\n" + std::string(png.begin(), png.end());
        std::ofstream(out / (name + "-files.gltf"), std::ios::binary) << text;
    }
    return 0;
}
