// The bound on all of a model's files together, in the loader the games and mdlview use: every
// file counts, the texture file as much as the main file and the group files, whichever of them
// passes the bound. The files are the sample model's, grown with a sparse tail of zeros (no disk
// space), each within the bound of one file.
#include "scratch.h"
#include "studio/model_files.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t MiB = std::uintmax_t(1) << 20;

// What a failing load writes to standard output, sent to standard error for the death test; a
// load that goes through says "loaded".
void loadWithStdoutOnStderr() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setTextureUploader(nameTexturesWithoutGl);
    ModelInstance instance;
    loadModelFiles(instance, "homer.mdl");
    std::fputs("loaded\n", stdout);
    std::fflush(stdout);
    std::exit(0);
}

std::string together(const char* file) {
    return std::string("^unable to read ") + file +
           ": the model's files together pass 268435456 bytes\n$";
}

TEST(StudioLoadSetBound, TheTextureFileCountsTowardsTheModelsFilesTogether) {
    const struct {
        const char* what;
        std::uintmax_t main, texture, group; // sizes to grow the files to, 0: as written
        const char* output;
    } cases[] = {
        {"the texture file's 200 MiB and the group file's 100 MiB: the group file passes it", 0,
         200 * MiB, 100 * MiB, "homer01.mdl"},
        {"the main file's 100 MiB and the texture file's 200 MiB: the texture file passes it",
         100 * MiB, 200 * MiB, 0, "homerT.mdl"},
        {"the texture file's 200 MiB and the group file's 50 MiB stay within it", 0, 200 * MiB,
         50 * MiB, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchDir dir("studio-set-bound");
        testsupport::WorkingDir inDir(dir.path());
        ASSERT_TRUE(mdl::writeModelFiles(mdl::sampleModel(true, 2), "homer.mdl"));
        for (const auto& [file, size] :
             {std::pair{"homer.mdl", c.main}, {"homerT.mdl", c.texture}, {"homer01.mdl", c.group}})
            if (size) fs::resize_file(file, size);
        if (c.output)
            EXPECT_EXIT(loadWithStdoutOnStderr(), ::testing::ExitedWithCode(1), together(c.output));
        else
            EXPECT_EXIT(loadWithStdoutOnStderr(), ::testing::ExitedWithCode(0), "^loaded\n$");
    }
}

} // namespace
