// mdlconvert on the default character, each way against a plain read and write of the same bytes:
// the export (read and validate the model's three files, pose every stored frame of every
// sequence, encode the PNGs, write the .glb) against reading those files and writing the .glb's
// bytes; the import (parse the .glb, sample its animations, build strips and palettes, encode and
// validate the model, write it) against reading the .glb and writing the model's bytes; and the
// import of a character from elsewhere of 30,000 vertices (a skinned tube of six joints and two
// animations, made by tests/gltf/tube_character), simplified to what the games draw, against
// reading its .glb and writing the model's bytes.
#include "comparison_reporter.h"
#include "tube_character.h"

#include "studio/model_names.h"
#include "tools/character/character.h"
#include "tools/mdlconvert/gltf_export.h"
#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/model_output.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& scratchFolder() {
    static const fs::path folder = [] {
        char pattern[] = "/tmp/quorvel-bench-convert-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return fs::path(pattern);
    }();
    return folder;
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Files {
    std::string model;                               // homer.mdl, with homerT.mdl and homer01.mdl
    std::vector<std::string> modelPaths;             // all three
    std::string glb;                                 // its export
    std::vector<std::uint8_t> glbBytes;              // the export's bytes
    std::vector<std::vector<std::uint8_t>> mdlBytes; // the import's files' bytes
    std::string heavyGlb;                            // the 30,000-vertex character
    std::vector<std::uint8_t> heavyMdl;              // its import's bytes
};

const Files& files() {
    static const Files f = [] {
        Files f;
        const mdl::ModelDesc character = buildDefaultCharacter();
        f.model = (scratchFolder() / "homer.mdl").string();
        if (!mdl::writeModelFiles(character, f.model)) std::exit(1);
        f.modelPaths = {f.model, textureFileName(f.model), groupFileName(f.model, 1)};
        auto source = mdlconvert::loadSourceModel(f.model);
        f.glbBytes = mdlconvert::glbBytes(mdlconvert::exportModel(*source, {}).gltf);
        f.glb = (scratchFolder() / "homer.glb").string();
        writeFile(f.glb, f.glbBytes);
        mdlconvert::ImportOptions options;
        options.name = "back";
        const mdl::ModelFiles back = mdlconvert::encodeImportedModel(
            mdlconvert::importGltf(mdlconvert::loadGltfFile(f.glb), options).model);
        f.mdlBytes = {back.main};

        gltfbuild::Tube tube;
        tube.joints = 6, tube.rings = 250, tube.segments = 120, tube.spreadWeights = true;
        const gltfbuild::Animation walk{
            "walk", {{1, {0, 0.5, 1}, {0, 30, 0}}, {3, {0, 0.5, 1}, {0, -40, 0}}}};
        const gltfbuild::Animation idle{"idle", {{4, {0, 1, 2}, {0, 10, 0}}}};
        const std::vector<unsigned char> heavy =
            gltfbuild::glbBytes(gltfbuild::tubeCharacter(tube, {idle, walk}));
        f.heavyGlb = (scratchFolder() / "heavy.glb").string();
        writeFile(f.heavyGlb, {heavy.begin(), heavy.end()});
        f.heavyMdl =
            mdlconvert::encodeImportedModel(
                mdlconvert::importGltf(mdlconvert::loadGltfFile(f.heavyGlb), options).model)
                .main;
        return f;
    }();
    return f;
}

void exportCharacter(benchmark::State& state) {
    const Files& f = files();
    const std::string out = (scratchFolder() / "out.glb").string();
    for (auto _ : state) {
        auto source = mdlconvert::loadSourceModel(f.model);
        std::string error;
        if (!mdlconvert::writeAsset(mdlconvert::exportModel(*source, {}), out, error)) std::abort();
    }
}

void readModelWriteGlb(benchmark::State& state) {
    const Files& f = files();
    const fs::path out = scratchFolder() / "plain.glb";
    for (auto _ : state) {
        for (const std::string& path : f.modelPaths)
            benchmark::DoNotOptimize(readFile(path).data());
        writeFile(out, f.glbBytes);
    }
}

void importCharacter(benchmark::State& state) {
    const Files& f = files();
    const std::string out = (scratchFolder() / "back.mdl").string();
    mdlconvert::ImportOptions options;
    options.name = "back";
    for (auto _ : state)
        mdlconvert::writeImportedModel(
            mdlconvert::importGltf(mdlconvert::loadGltfFile(f.glb), options).model, out);
}

void readGlbWriteModel(benchmark::State& state) {
    const Files& f = files();
    const fs::path out = scratchFolder() / "plain.mdl";
    for (auto _ : state) {
        benchmark::DoNotOptimize(readFile(f.glb).data());
        for (const auto& bytes : f.mdlBytes) writeFile(out, bytes);
    }
}

void importHeavyCharacter(benchmark::State& state) {
    const Files& f = files();
    const std::string out = (scratchFolder() / "heavy.mdl").string();
    mdlconvert::ImportOptions options;
    options.name = "heavy";
    for (auto _ : state)
        mdlconvert::writeImportedModel(
            mdlconvert::importGltf(mdlconvert::loadGltfFile(f.heavyGlb), options).model, out);
}

void readHeavyGlbWriteModel(benchmark::State& state) {
    const Files& f = files();
    const fs::path out = scratchFolder() / "plain-heavy.mdl";
    for (auto _ : state) {
        benchmark::DoNotOptimize(readFile(f.heavyGlb).data());
        writeFile(out, f.heavyMdl);
    }
}

} // namespace

BENCHMARK(exportCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(readModelWriteGlb)->Unit(benchmark::kMillisecond);
BENCHMARK(importCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(readGlbWriteModel)->Unit(benchmark::kMillisecond);
BENCHMARK(importHeavyCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(readHeavyGlbWriteModel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    files();
    const int status = runWithComparisons(
        argc, argv,
        // Wall time: libimagequant quantises on threads of its own.
        {{"mdlconvert export, default model", "exportCharacter", "readModelWriteGlb", 0,
          BenchClock::wall},
         {"mdlconvert import, default model", "importCharacter", "readGlbWriteModel", 0,
          BenchClock::wall},
         {"mdlconvert import, 30,000-vertex character (simplified)", "importHeavyCharacter",
          "readHeavyGlbWriteModel", 0, BenchClock::wall}});
    std::error_code ignored;
    fs::remove_all(scratchFolder(), ignored);
    return status;
}
