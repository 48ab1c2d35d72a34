// mdlconvert's import of the costliest glTF files it accepts (bound_characters.h: pictures, bone
// frames and mesh vertices at the import's bounds), each against a plain read of the same file: the
// work a stranger's file can ask for, in proportion to what reading it costs.
//
// `bench_gltf_bounds --write DIR` writes the files into DIR instead (for timing the installed
// program on them with /usr/bin/time -v).
#include "bound_characters.h"
#include "comparison_reporter.h"

#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/model_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const fs::path& scratchFolder() {
    static const fs::path folder = [] {
        char pattern[] = "/tmp/quorvel-bench-bounds-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return fs::path(pattern);
    }();
    return folder;
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

const std::vector<std::string>& boundPaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p;
        for (const auto& file : boundcharacters::boundFiles()) {
            p.push_back((scratchFolder() / (file.name + ".glb")).string());
            writeFile(p.back(), file.glb);
        }
        return p;
    }();
    return paths;
}

void importBound(benchmark::State& state) {
    const std::string& path = boundPaths()[std::size_t(state.range(0))];
    mdlconvert::ImportOptions options;
    options.name = "bound";
    for (auto _ : state) {
        mdlconvert::ImportResult result =
            mdlconvert::importGltf(mdlconvert::loadGltfFile(path), options);
        mdlconvert::fitSequenceBlocks(result);
        benchmark::DoNotOptimize(mdlconvert::encodeImportedModel(result.model).main.data());
    }
}

void readBound(benchmark::State& state) {
    const std::string& path = boundPaths()[std::size_t(state.range(0))];
    // One read of the whole file, as the loader's own read before it parses anything.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            mdlconvert::readRegularFile(path, mdlconvert::maxInputBytes).data());
}

} // namespace

BENCHMARK(importBound)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(readBound)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        for (const auto& file : boundcharacters::boundFiles())
            writeFile(fs::path(argv[2]) / (file.name + ".glb"), file.glb);
        return 0;
    }
    boundPaths();
    std::vector<Comparison> comparisons;
    const char* names[] = {"pictures", "frames", "vertices"};
    for (int i = 0; i < 3; ++i)
        comparisons.push_back({std::string("mdlconvert import at its bound, ") + names[i],
                               "importBound/" + std::to_string(i), "readBound/" + std::to_string(i),
                               0, BenchClock::wall});
    const int status = runWithComparisons(argc, argv, comparisons);
    std::error_code ignored;
    fs::remove_all(scratchFolder(), ignored);
    return status;
}
