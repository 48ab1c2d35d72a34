// The tools and the games on files a stranger might hand them that cost far more than their size:
// paths that are not regular files (a folder, a FIFO with no writer, a device, a sparse file of
// gigabytes), and small models whose counts, shared tables, shared pictures or shared animation
// ask for hours of work. Each must end with its one line (or, within the budgets, a picture), never
// hang: the waits here only catch a hang; how quickly each ends is measured by `make bench`.
#include "costly_models.h"
#include "process.h"
#include "scratch.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

using namespace testsupport;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string bin = QUORVEL_BIN_DIR "/";

struct ToolRun {
    ExitResult result;
    std::string out, err;
};

ToolRun runTool(const std::vector<std::string>& argv) {
    ChildProcess child(argv, "", {{"DISPLAY", ""}});
    ToolRun r;
    r.result = child.wait(60s);
    r.out = child.output();
    r.err = child.errorOutput();
    return r;
}

// A model folder with textures and two sequence groups in their own files, one of them replaced.
struct PathCase {
    const char* what;
    const char* file; // the model's file that is replaced
    std::function<void(const std::string& path)> replace;
    const char* reason; // after "unable to read <file>"
};

const PathCase pathCases[] = {
    {"a folder as the main file", "homer.mdl",
     [](const std::string& p) { fs::create_directory(p); }, ": not a regular file"},
    {"a FIFO with no writer as the texture file", "homerT.mdl",
     [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, ": not a regular file"},
    {"a device as a group file", "homer01.mdl",
     [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, ": not a regular file"},
    {"a sparse file of 3 GiB as a group file", "homer02.mdl",
     [](const std::string& p) {
         writeBytes(p, {});
         fs::resize_file(p, std::uintmax_t(3) << 30);
     },
     ": larger than 268435456 bytes"},
    {"two sparse group files of 200 MiB, each within the bound of one file", "homer02.mdl",
     [](const std::string& p) {
         for (const std::string& group : {p, p.substr(0, p.size() - 6) + "01.mdl"}) {
             writeBytes(group, {});
             fs::resize_file(group, std::uintmax_t(200) << 20);
         }
     },
     ": the model's files together pass 268435456 bytes"},
};

void prepare(const ScratchDir& dir, const PathCase& c) {
    ASSERT_TRUE(mdl::writeModelFiles(mdl::sampleModel(true, 3), dir.file("homer.mdl")));
    fs::remove(dir.file(c.file));
    c.replace(dir.file(c.file));
}

} // namespace

TEST(HostilePaths, EachProgramRefusesWhatIsNotARegularFileWithOneLine) {
    VirtualDisplay display(640, 480);
    ASSERT_TRUE(display.ok());
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("hostile-path", ScratchDir::Contents::runFolder);
        prepare(dir, c);
        const std::string line =
            std::string("unable to read ") + dir.file(c.file) + c.reason + "\n";
        const ToolRun info = runTool({bin + "mdlinfo", dir.file("homer.mdl")});
        ASSERT_FALSE(info.result.timedOut);
        EXPECT_EQ(info.result.status, 1);
        EXPECT_EQ(info.err, "mdlinfo: " + line);
        const ToolRun view =
            runTool({bin + "mdlview", "--shot", dir.file("out.png"), dir.file("homer.mdl")});
        ASSERT_FALSE(view.result.timedOut);
        EXPECT_EQ(view.result.status, 1);
        EXPECT_EQ(view.err, "mdlview: " + line);
        EXPECT_EQ(view.out, "");
        // The game, in the folder, names the file as it opened it, on standard output.
        ChildProcess game({bin + "mazerun"}, dir.path(), display.env());
        const ExitResult r = game.wait(60s);
        ASSERT_FALSE(r.timedOut) << game.output();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(game.output(), std::string("unable to read ") + c.file + c.reason + "\n");
    }
}

namespace {

struct CostlyCase {
    const char* what;
    std::function<costly::Bytes()> make;
    const char* reason;     // the reason after "<file>: invalid model: "; "" loads
    const char* shown = ""; // a line mdlinfo prints for a model that loads
};

const CostlyCase costlyCases[] = {
    {"2^31 - 1 skin families of no slots",
     [] { return costly::skinTableWithoutEntries(0x7FFFFFFF, 0); },
     "skin table of 2147483647 families and 0 slots, more than 32767"},
    {"100,000,000 skin families of -1 slots",
     [] { return costly::skinTableWithoutEntries(100000000, -1); },
     "skin table of 100000000 families and -1 slots, more than 32767"},
    {"100 body parts of 100 meshes on one 1,000-vertex strip",
     [] { return costly::sharedGeometry(100, 1, 100, 1000); },
     "body part 0 submodel 0: draw work past the budget of 65536"},
    {"100 body parts of 100 submodels of 200 meshes on one 500-vertex strip",
     [] { return costly::sharedGeometry(100, 100, 200, 500); },
     "body part 0 submodel 0: draw work past the budget of 65536"},
    {"400 body parts of 100 submodels of 1,000 meshes, submodel 0 empty",
     [] { return costly::sharedGeometry(400, 100, 1000, 4000, true); },
     "body part 0 submodel 1: draw work past the budget of 65536"},
    {"1,100 body parts of 1,000 empty submodels",
     [] { return costly::sharedGeometry(1100, 1000, 0, 1); },
     "body part 1048 submodel 576: submodels and meshes listed past the budget of 1048576"},
    {"6,000 texture records on one 256 x 256 picture",
     [] { return costly::sharedPicture(6000, 256); },
     "texture 64: texels past the budget of 4194304"},
    {"100,000 frames of 128 bones in runs of one frame",
     [] { return costly::longAnimation(100000, 4, 1); },
     "sequence 0 blend 0 bone 6 channel 5: animation work past the budget of 4194304 runs"},
    {"a sequence name under a texture's pixel offset",
     [] { return costly::sequenceNameUnderTexture("lk"); },
     "texture 1 pixel offset, overwritten by the upload, lies in sequence 0"},
    {"100,000 frames of 128 bones in runs of 255 frames",
     [] { return costly::longAnimation(100000, 1, 255); }, ""},
    {"the most draw work the budget allows", [] { return costly::sharedGeometry(1, 1, 16, 4000); },
     ""},
    {"the most texels the budget allows", [] { return costly::sharedPicture(64, 256); }, ""},
    {"the most submodels and meshes the budget lists",
     [] { return costly::sharedGeometry(1, 1024, 1024, 1, true); }, "",
     "\n      ... 992 more submodels\n"},
    {"the most animation runs the budget allows", [] { return costly::longAnimation(5461, 1, 1); },
     ""},
};

} // namespace

TEST(HostileModels, CostlyModelsGiveTheirLineOrAPicture) {
    for (const CostlyCase& c : costlyCases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("hostile-costly");
        const std::string model = dir.file("costly.mdl");
        ASSERT_TRUE(writeBytes(model, c.make()));
        const bool loads = std::string(c.reason).empty();
        const std::string line = model + ": invalid model: " + c.reason;

        const ToolRun info = runTool({bin + "mdlinfo", model});
        ASSERT_FALSE(info.result.timedOut);
        EXPECT_TRUE(info.result.exited);
        EXPECT_EQ(info.result.status, loads ? 0 : 1) << info.err;
        if (loads) {
            EXPECT_NE(info.out.find("verdict: valid"), std::string::npos);
            EXPECT_LT(info.out.size(), 100000u); // long tables are cut
            EXPECT_NE(info.out.find(c.shown), std::string::npos) << c.shown;
        } else {
            EXPECT_EQ(info.err, "mdlinfo: " + line + "\n");
        }

        const ToolRun view = runTool({bin + "mdlview", "--shot", dir.file("out.png"), model});
        ASSERT_FALSE(view.result.timedOut);
        EXPECT_TRUE(view.result.exited);
        EXPECT_EQ(view.result.status, loads ? 0 : 1) << view.err;
        EXPECT_EQ(fs::exists(dir.file("out.png")), loads);
        if (!loads) {
            EXPECT_EQ(view.err, "mdlview: " + line + "\n");
        }
    }
}
