// Replays fuzz inputs through a fuzz target without libFuzzer, so the normal build and `make test`
// run every seed and every committed regression input on each run.
//
// Usage: replay_<target> DIR... [--optional DIR...]. Every file in each directory is passed to
// the target once. A directory before --optional must exist and hold at least one file; one after
// it may be missing (a target with no regressions yet has no folder).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    bool optional = false;
    long replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--optional") {
            optional = true;
            continue;
        }
        std::error_code error;
        if (!fs::is_directory(arg, error)) {
            if (optional) continue;
            std::fprintf(stderr, "replay: no folder %s\n", arg.c_str());
            return 1;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(arg))
            if (entry.is_regular_file()) files.push_back(entry.path());
        if (files.empty() && !optional) {
            std::fprintf(stderr, "replay: folder %s holds no inputs\n", arg.c_str());
            return 1;
        }
        for (const fs::path& file : files) {
            // Read into a heap buffer of exactly the file's size (a vector of n bytes allocates
            // exactly n), so a read one past the input is caught under ASan. An empty input still
            // gets a valid pointer, to one byte.
            std::ifstream in(file, std::ios::binary | std::ios::ate);
            const std::streamsize size = std::max<std::streamsize>(in.tellg(), 0);
            std::vector<std::uint8_t> data(std::size_t(std::max<std::streamsize>(size, 1)));
            in.seekg(0);
            in.read(reinterpret_cast<char*>(data.data()), size);
            LLVMFuzzerTestOneInput(data.data(), std::size_t(in.gcount()));
            ++replayed;
        }
        std::printf("replay: %zu inputs from %s\n", files.size(), arg.c_str());
    }
    std::printf("replay: %ld inputs in all\n", replayed);
    return 0;
}
