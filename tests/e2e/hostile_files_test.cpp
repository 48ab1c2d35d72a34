// The programs started on damaged files: a model file, its texture file or a sequence-group file
// that is cut short, points outside itself or names what does not exist, or a wall or floor picture
// that is damaged inside. Each must end with one clear line naming the file and exit status 1,
// never a signal. The model is our own (written with the model writer, textures in "homerT.mdl",
// sequences in "homer01.mdl" and "homer02.mdl") so every companion file exists to be damaged; the
// undamaged copy must start and run, so the failures come from the damage alone.
#include "scratch.h"
#include "studio/records.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

template <class Record> Record& at(Bytes& file, std::int32_t offset, int index = 0) {
    return *recordAt<Record>(file.data(), offset, index);
}
ModelHeader& header(Bytes& file) {
    return at<ModelHeader>(file, 0);
}

// A private copy of the run folder with our grouped model as "homer.mdl".
class RunFolder : public ScratchDir {
  public:
    RunFolder() : ScratchDir("hostile", Contents::runFolder) {
        mdl::ModelDesc grouped = mdl::sampleModel(true, 3);
        grouped.name = "grouped";
        const bool written = mdl::writeModelFiles(grouped, file("homer.mdl"));
        EXPECT_TRUE(written);
    }
};

struct Case {
    const char* what;
    std::function<void(const RunFolder&)> damage;
    std::string line; // the whole output, or its start when prefixOnly
    bool prefixOnly = false;
};

const SequenceRecord& sequenceOf(Bytes& main, int index) {
    return at<SequenceRecord>(main, header(main).sequenceOffset, index);
}

std::vector<Case> modelCases() {
    return {
        {"main file shorter than a header",
         [](const RunFolder& run) {
             editFile(run.file("homer.mdl"), [](Bytes& b) { b.resize(100); });
         },
         "homer.mdl: invalid model: file too short for a header (100 bytes)\n"},
        {"main file with a bone count past the capacity",
         [](const RunFolder& run) {
             editFile(run.file("homer.mdl"), [](Bytes& b) { header(b).boneCount = 100000; });
         },
         "homer.mdl: invalid model: bone count 100000 not in 0-128\n"},
        {"main file whose bone table lies past its end",
         [](const RunFolder& run) {
             editFile(run.file("homer.mdl"), [](Bytes& b) { header(b).boneOffset = 0x7FFFFFF0; });
         },
         "homer.mdl: invalid model: bone table outside the file\n"},
        {"main file filled with noise after its header",
         [](const RunFolder& run) {
             editFile(run.file("homer.mdl"), [](Bytes& b) {
                 std::uint32_t x = 12345;
                 for (std::size_t i = 140; i < b.size(); ++i) {
                     x = x * 1103515245u + 12345u;
                     b[i] = std::uint8_t(x >> 16);
                 }
             });
         },
         "homer.mdl: invalid model: ", true},
        {"texture file missing", [](const RunFolder& run) { fs::remove(run.file("homerT.mdl")); },
         "unable to open homerT.mdl\n"},
        {"texture file whose pixels lie past its end",
         [](const RunFolder& run) {
             editFile(run.file("homerT.mdl"), [](Bytes& b) {
                 at<TextureRecord>(b, header(b).textureOffset, 0).pixelOffset =
                     std::int32_t(b.size()) - 10;
             });
         },
         "homerT.mdl: invalid model: texture 0 pixels and palette outside the file\n"},
        {"group file cut to nothing",
         [](const RunFolder& run) { writeBytes(run.file("homer01.mdl"), {}); },
         "homer01.mdl: invalid model: sequence 2 animation outside the file\n"},
        {"group file with an empty run",
         [](const RunFolder& run) {
             Bytes main = readBytes(run.file("homer.mdl"));
             const std::int32_t block = sequenceOf(main, 2).animOffset;
             editFile(run.file("homer01.mdl"), [&](Bytes& b) {
                 const auto& anim = at<BoneAnimRecord>(b, block, 0);
                 b[block + anim.offset[5]] = 0; // validCount of bone 0's first z-rotation run
             });
         },
         "homer01.mdl: invalid model: sequence 2 blend 0 bone 0 channel 5: run at frame 0 "
         "counts 0 of 3\n"},
        {"second group file a folder",
         [](const RunFolder& run) {
             fs::remove(run.file("homer02.mdl"));
             fs::create_directory(run.file("homer02.mdl"));
         },
         "unable to read homer02.mdl: not a regular file\n"},
    };
}

std::vector<Case> pictureCases() {
    return {
        {"wall picture cut inside its pixels",
         [](const RunFolder& run) {
             editFile(run.file("Textura.bmp"), [](Bytes& b) { b.resize(b.size() / 2); });
         },
         "Textura Textura.bmp not Found\n"},
        {"wall picture claiming a size past the reader's limit",
         [](const RunFolder& run) {
             editFile(run.file("Textura.bmp"), [](Bytes& b) {
                 const std::int32_t huge = 1 << 20; // width field of the info header
                 std::memcpy(&b[18], &huge, 4);
             });
         },
         "Textura Textura.bmp not Found\n"},
        {"floor picture with a damaged frame header",
         [](const RunFolder& run) {
             editFile(run.file("Chao.jpg"), [](Bytes& b) {
                 for (std::size_t i = 2; i + 8 < b.size(); ++i)
                     if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                         b[i + 5] = b[i + 6] = 0; // height 0
                         break;
                     }
             });
         },
         "Textura Chao.jpg not Found\n"},
        {"floor picture cut after its header",
         [](const RunFolder& run) {
             editFile(run.file("Chao.jpg"), [](Bytes& b) { b.resize(20); });
         },
         "Textura Chao.jpg not Found\n"},
    };
}

// The output of a run that failed at start-up, with the program's own start-up lines removed
// (mazetwin prints a banner and its help text before it loads anything).
std::string failureOutput(const std::string& output, const std::string& startLines) {
    if (!startLines.empty() && output.rfind(startLines, 0) == 0)
        return output.substr(startLines.size());
    return output;
}

void runCases(const char* program, const std::vector<Case>& cases, const std::string& startLines) {
    VirtualDisplay display(1024, 768);
    ASSERT_TRUE(display.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFolder run;
        c.damage(run);
        ChildProcess game({std::string(QUORVEL_BIN_DIR "/") + program}, run.path(), display.env());
        const ExitResult r = game.wait(60s);
        ASSERT_FALSE(r.timedOut) << game.output();
        EXPECT_FALSE(r.signalled) << "signal " << r.signal << "\n" << game.errorOutput();
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1);
        const std::string out = failureOutput(game.output(), startLines);
        if (c.prefixOnly) {
            EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
            EXPECT_EQ(out.back(), '\n');
        } else {
            EXPECT_EQ(out, c.line);
        }
    }
}

// The undamaged folder starts: the window opens and the timer runs; ESC ends with status 1.
void expectStarts(const char* program, const std::string& runningText) {
    VirtualDisplay display(1024, 768);
    ASSERT_TRUE(display.ok());
    RunFolder run;
    ChildProcess game({std::string(QUORVEL_BIN_DIR "/") + program}, run.path(), display.env());
    const unsigned long window = display.findWindow("Quorvel");
    ASSERT_NE(window, 0u) << game.output();
    ASSERT_TRUE(game.waitForOutput(runningText, 20s)) << game.output();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(game.running()) << game.output() << game.errorOutput();
    expectEscQuits(display, window, game, 20s);
}

} // namespace

TEST(HostileFiles, MazerunStartsOnTheIntactFolder) {
    expectStarts("mazerun", "curr:");
}

TEST(HostileFiles, MazerunEndsWithOneLineOnDamagedModelFiles) {
    runCases("mazerun", modelCases(), "");
}

TEST(HostileFiles, MazerunEndsWithOneLineOnDamagedPictures) {
    runCases("mazerun", pictureCases(), "");
}

// mazetwin loads the same files once per view; a damaged file ends it at the first view.
TEST(HostileFiles, MazetwinEndsWithOneLineOnDamagedFiles) {
    const std::vector<Case> all = modelCases(), pictures = pictureCases();
    const std::vector<Case> some = {all[1], all[6], all[7], pictures[0], pictures[2]};
    // Its start-up lines, taken from a run that fails on a missing model.
    VirtualDisplay display(1024, 768);
    ASSERT_TRUE(display.ok());
    RunFolder probe;
    fs::remove(probe.file("homer.mdl"));
    ChildProcess game({QUORVEL_BIN_DIR "/mazetwin"}, probe.path(), display.env());
    ASSERT_FALSE(game.wait(60s).timedOut);
    const std::string output = game.output();
    const std::string missing = "unable to open homer.mdl\n";
    ASSERT_GE(output.size(), missing.size());
    ASSERT_EQ(output.substr(output.size() - missing.size()), missing) << output;
    runCases("mazetwin", some, output.substr(0, output.size() - missing.size()));
}
