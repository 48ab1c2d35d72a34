// mazerun started in a copy of the run folder with a picture missing or damaged: the one console
// line naming the picture, exit status 1, and the wall picture checked before the floor picture.
#include "pictures/bmp_writer.h"
#include "pictures/jpeg_writer.h"
#include "scratch.h"
#include "xdisplay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

using namespace testsupport;
namespace fs = std::filesystem;

TEST(PictureStartup, UnreadablePictureEndsWithItsLineAndStatusOne) {
    const std::string wallLine = "Textura Textura.bmp not Found\n";
    const std::string floorLine = "Textura Chao.jpg not Found\n";
    struct Case {
        const char* name;
        std::function<void(const ScratchDir&)> damage;
        std::string line;
    };
    const pictures::Raster small(16, 16);
    const Case cases[] = {
        // A reader that opened "Chao.jpg" here would block on the pipe and the run would time out.
        {"wall missing, floor a pipe nobody writes",
         [](const ScratchDir& run) {
             fs::remove(run.file("Textura.bmp"));
             fs::remove(run.file("Chao.jpg"));
             ASSERT_EQ(mkfifo(run.file("Chao.jpg").c_str(), 0600), 0);
         },
         wallLine},
        {"wall not a BMP",
         [&](const ScratchDir& run) {
             writeBytes(run.file("Textura.bmp"), pictures::encodeJpeg(small));
         },
         wallLine},
        {"floor missing", [](const ScratchDir& run) { fs::remove(run.file("Chao.jpg")); },
         floorLine},
        {"floor not a JPEG",
         [&](const ScratchDir& run) {
             writeBytes(run.file("Chao.jpg"), pictures::encodeBmp(small));
         },
         floorLine},
        {"floor holds only tables",
         [](const ScratchDir& run) {
             writeBytes(run.file("Chao.jpg"), pictures::encodeJpegTablesOnly());
         },
         floorLine},
    };

    VirtualDisplay display(1024, 768);
    ASSERT_TRUE(display.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir run("pictures", ScratchDir::Contents::runFolder);
        ASSERT_TRUE(fs::exists(run.file("Textura.bmp"))) << "the build writes the pictures";
        c.damage(run);
        ChildProcess game({QUORVEL_BIN_DIR "/mazerun"}, run.path(), display.env());
        const ExitResult r = game.wait(30s);
        ASSERT_FALSE(r.timedOut) << game.output();
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(game.output(), c.line);
    }
}
