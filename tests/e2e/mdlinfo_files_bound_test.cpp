// mdlinfo bounds a model's files together as the loader does, the texture file counted as much as
// the main file and the group files: on the sample model's files grown with a sparse tail of zeros
// (no disk space), each within the bound of one file, it names the file that passes the bound.
#include "process.h"
#include "scratch.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::ExitResult;
using testsupport::ScratchDir;

constexpr std::uintmax_t MiB = std::uintmax_t(1) << 20;

TEST(MdlinfoFilesBound, TheTextureFileCountsTowardsTheModelsFilesTogether) {
    const struct {
        const char* what;
        std::uintmax_t main, texture, group; // sizes to grow the files to, 0: as written
        const char* passes;                  // the file named, nullptr: the model is valid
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
        ScratchDir dir("mdlinfo-files-bound");
        ASSERT_TRUE(mdl::writeModelFiles(mdl::sampleModel(true, 2), dir.file("homer.mdl")));
        for (const auto& [file, size] :
             {std::pair{"homer.mdl", c.main}, {"homerT.mdl", c.texture}, {"homer01.mdl", c.group}})
            if (size) fs::resize_file(dir.file(file), size);
        testsupport::ChildProcess child({QUORVEL_BIN_DIR "/mdlinfo", dir.file("homer.mdl")});
        const ExitResult result = child.wait(std::chrono::seconds(60));
        ASSERT_TRUE(result.exited);
        const std::string out = child.output();
        if (!c.passes) {
            EXPECT_EQ(result.status, 0) << out << child.errorOutput();
            EXPECT_NE(out.find("verdict: valid\n"), std::string::npos) << out;
            continue;
        }
        EXPECT_EQ(result.status, 1) << out;
        EXPECT_EQ(child.errorOutput(), "mdlinfo: unable to read " + dir.file(c.passes) +
                                           ": the model's files together pass 268435456 bytes\n");
        EXPECT_NE(out.find(dir.file(c.passes) + " "), std::string::npos) << out;
        EXPECT_NE(out.find("unreadable\nverdict: invalid\n"), std::string::npos) << out;
    }
}

} // namespace
