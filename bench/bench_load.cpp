// Loading a model from files already in the page cache: reading every file, validating the whole
// model and adopting its buffers (the GL texture upload replaced by a no-op), against a plain read
// of the same files into fresh buffers. The difference is what validation and adoption cost on top
// of the reads the loader cannot avoid. Measured on the default character (main, texture and group
// file) and on the heavy model at the format's capacities.
//
// The work budgets (model_validate.h) bound how long validation can take whatever the file: the
// costliest models they accept to validate (the most animation runs, the most submodels listed)
// are timed against a plain read of the largest file the loader reads (maxModelFileBytes).
#include "comparison_reporter.h"
#include "costly_models.h"
#include "heavy_model.h"

#include "studio/model_files.h"
#include "studio/model_names.h"
#include "studio/texture_upload.h"
#include "tools/character/character.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The folder the model files are written to for this run; removed at exit.
const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/quorvel-bench-load-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

struct ModelOnDisk {
    std::string mainPath;
    std::vector<std::string> paths; // every file the loader opens, in its order
};

ModelOnDisk writeToDisk(const mdl::ModelDesc& model, const std::string& name) {
    ModelOnDisk disk{(scratchFolder() / name).string(), {}};
    if (!mdl::writeModelFiles(model, disk.mainPath)) {
        std::fprintf(stderr, "could not write %s\n", disk.mainPath.c_str());
        std::exit(1);
    }
    disk.paths.push_back(disk.mainPath);
    if (model.texturesInSeparateFile) disk.paths.push_back(textureFileName(disk.mainPath));
    for (int n = 1; n < mdl::sequenceGroupCount(model); ++n)
        disk.paths.push_back(groupFileName(disk.mainPath, n));
    return disk;
}

const ModelOnDisk& defaultOnDisk() {
    static const ModelOnDisk disk = writeToDisk(buildDefaultCharacter(), "homer.mdl");
    return disk;
}

const ModelOnDisk& heavyOnDisk() {
    static const ModelOnDisk disk = writeToDisk(heavyModel(), "heavy.mdl");
    return disk;
}

// The floor: open, size, one allocation, one read, close; the buffer is dropped afterwards like the
// loader's buffers are when its instance goes.
std::size_t plainRead(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) std::abort();
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[std::size_t(size)]);
    const std::size_t read = std::fread(bytes.get(), 1, std::size_t(size), file);
    std::fclose(file);
    benchmark::DoNotOptimize(bytes.get());
    return read;
}

void loadModel(benchmark::State& state, const ModelOnDisk& disk) {
    setTextureUploader(nameTexturesWithoutGl);
    for (auto _ : state) {
        ModelInstance instance;
        loadModelFiles(instance, disk.mainPath);
        benchmark::DoNotOptimize(instance.modelData);
    }
    setTextureUploader(nullptr);
}

void readFiles(benchmark::State& state, const ModelOnDisk& disk) {
    for (auto _ : state)
        for (const std::string& path : disk.paths) benchmark::DoNotOptimize(plainRead(path));
}

// The largest file the loader reads, sparse: its pages read as zeros without touching a disk.
const std::string& largestFile() {
    static const std::string path = [] {
        const std::string p = (scratchFolder() / "largest.mdl").string();
        std::FILE* file = std::fopen(p.c_str(), "wb");
        if (!file) std::abort();
        std::fclose(file);
        std::filesystem::resize_file(p, std::uintmax_t(maxModelFileBytes));
        return p;
    }();
    return path;
}

void readLargest(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(largestFile()));
}

void validateWorst(benchmark::State& state, const std::vector<std::uint8_t>& main) {
    ModelBytes bytes;
    bytes.main = main;
    if (validateModel(bytes)) std::abort(); // must be one the budgets accept
    for (auto _ : state) benchmark::DoNotOptimize(validateModel(bytes));
}

const std::vector<std::uint8_t> mostAnimation = costly::longAnimation(5461, 1, 1);
const std::vector<std::uint8_t> mostListed = costly::sharedGeometry(1048, 1000, 0, 1);

} // namespace

BENCHMARK_CAPTURE(validateWorst, mostAnimation, mostAnimation);
BENCHMARK_CAPTURE(validateWorst, mostListed, mostListed);
BENCHMARK(readLargest);
BENCHMARK_CAPTURE(loadModel, defaultCharacter, defaultOnDisk());
BENCHMARK_CAPTURE(readFiles, defaultCharacter, defaultOnDisk());
BENCHMARK_CAPTURE(loadModel, heavy, heavyOnDisk());
BENCHMARK_CAPTURE(readFiles, heavy, heavyOnDisk());

int main(int argc, char** argv) {
    // Written and read once before timing, so every file is in the page cache.
    for (const ModelOnDisk* disk : {&defaultOnDisk(), &heavyOnDisk()})
        for (const std::string& path : disk->paths) plainRead(path);
    const int status =
        runWithComparisons(argc, argv,
                           {{"model load, default model", "loadModel/defaultCharacter",
                             "readFiles/defaultCharacter", 3.0},
                            {"model load, heavy model", "loadModel/heavy", "readFiles/heavy", 3.0},
                            {"validation of the worst accepted model / plain read, animation",
                             "validateWorst/mostAnimation", "readLargest", 1.0},
                            {"validation of the worst accepted model / plain read, listing",
                             "validateWorst/mostListed", "readLargest", 1.0}});
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
    return status;
}
