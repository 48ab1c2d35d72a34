// mdlview --shot and --sheet on a model whose picture is known (mdlview_known_model.h), run as a
// user runs them without a display: a sheet's cells are the stored frames, first and last
// included, each the same picture as a shot of that frame; --yaw turns the camera to the side it
// names; a transparent sheet is clear around the model in every cell.
#include "mdlview_known_model.h"
#include "picture.h"
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testsupport;

const std::string tool = QUORVEL_BIN_DIR "/mdlview";

struct KnownFolder {
    ScratchDir dir;
    std::string model;
    explicit KnownFolder(const std::string& tag) : dir(tag), model(dir.file("known.mdl")) {
        EXPECT_TRUE(mdl::writeModelFiles(knownmodel::knownModel(), model));
    }
    // Runs mdlview with the arguments and the model; the picture it wrote.
    Picture draw(std::vector<std::string> args, const std::string& output) const {
        args.insert(args.begin(), tool);
        args.push_back(model);
        ChildProcess child(args, "", {{"DISPLAY", ""}});
        const ExitResult r = child.wait(60s);
        EXPECT_TRUE(r.exited && r.status == 0) << child.errorOutput();
        Picture p;
        EXPECT_TRUE(p.load(output)) << output;
        return p;
    }
};

bool same(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Pixels of the w x h rectangle at (x0, y0) of `sheet`, from row `skip` down, unlike the same
// pixels of `picture` (at the origin).
long unlikeCell(const Picture& sheet, int x0, int y0, const Picture& picture, int skip) {
    long n = 0;
    for (int y = skip; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            n += !same(sheet.at(x0 + x, y0 + y), picture.at(x, y));
    return n;
}

constexpr int cell = 160;
constexpr int labelRows = 16; // the frame label in a cell's top-left corner

TEST(MdlviewKnownPictures, SheetCellsAreTheStoredFramesFirstAndLastIncluded) {
    KnownFolder known("mdlview-known-sheet");
    const std::string size = std::to_string(cell) + "x" + std::to_string(cell);
    std::vector<Picture> shots;
    for (int f = 0; f < knownmodel::slideFrames; ++f) {
        const std::string name = known.dir.file("frame" + std::to_string(f) + ".png");
        shots.push_back(known.draw(
            {"--shot", name, "--sequence", "slide", "--frame", std::to_string(f), "--size", size},
            name));
    }
    for (int f = 1; f < knownmodel::slideFrames; ++f)
        ASSERT_GT(unlikeCell(shots[0], 0, 0, shots[std::size_t(f)], labelRows), 200) << f;

    // As many cells as stored frames: each of them once, in order. Two cells: the first and the
    // last. Three: the first, the nearest to the middle, the last.
    const struct {
        int cells;
        std::vector<int> frames;
        int columns;
    } cases[] = {{4, {0, 1, 2, 3}, 2}, {2, {0, 3}, 2}, {3, {0, 2, 3}, 2}};
    for (const auto& c : cases) {
        const std::string name = known.dir.file("sheet" + std::to_string(c.cells) + ".png");
        const Picture sheet = known.draw({"--sheet", name, "--sequence", "slide", "--frames",
                                          std::to_string(c.cells), "--size", size},
                                         name);
        ASSERT_EQ(sheet.width, c.columns * cell) << c.cells;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const int x0 = int(i) % c.columns * cell, y0 = int(i) / c.columns * cell;
            EXPECT_EQ(unlikeCell(sheet, x0, y0, shots[std::size_t(c.frames[i])], labelRows), 0)
                << c.cells << " cells: cell " << i << " should be frame " << c.frames[i];
        }
    }
}

// Pixels of a hue: the fin's green front, and the blue of the fin's back and the board.
long centreOfHue(const Picture& p, int hue, double& x) {
    long n = 0;
    double sum = 0;
    for (int py = 0; py < p.height; ++py)
        for (int px = 0; px < p.width; ++px) {
            const std::uint8_t* c = p.at(px, py);
            const int other = std::max(c[0], c[hue == 1 ? 2 : 1]);
            if (c[hue] > other + 40) ++n, sum += px;
        }
    x = n ? sum / double(n) : 0;
    return n;
}

// From the model's left (+y, yaw 90) its front is on the left of the picture, from its right
// (yaw -90) on the right; from the front (yaw 0) the board hides the fin, from behind (180) the
// fin's blue back is all there is of it.
TEST(MdlviewKnownPictures, YawTurnsTheCameraToTheSideItNames) {
    KnownFolder known("mdlview-known-yaw");
    const struct {
        const char* yaw;
        int frontSide; // -1 left of the back, +1 right of it, 0 no front to be seen
    } cases[] = {{"90", -1}, {"-90", +1}, {"270", +1}, {"0", 0}, {"180", 0}};
    for (const auto& c : cases) {
        const std::string name = known.dir.file(std::string("yaw") + c.yaw + ".png");
        const Picture p =
            known.draw({"--shot", name, "--yaw", c.yaw, "--pitch", "0", "--size", "320x240"}, name);
        double green = 0, blue = 0;
        const long greens = centreOfHue(p, 1, green), blues = centreOfHue(p, 2, blue);
        EXPECT_GT(blues, 1000) << c.yaw;
        if (c.frontSide == 0) {
            EXPECT_EQ(greens, 0) << c.yaw;
            continue;
        }
        ASSERT_GT(greens, 200) << c.yaw;
        EXPECT_GT(c.frontSide * (green - blue), 40.0) << "yaw " << c.yaw;
    }
}

// A transparent sheet: clear where no model is, opaque where it is, in every cell; its frame
// labels opaque too.
TEST(MdlviewKnownPictures, TransparentSheetIsClearAroundTheModelInEveryCell) {
    KnownFolder known("mdlview-known-clear");
    const std::string size = std::to_string(cell) + "x" + std::to_string(cell);
    const std::string opaqueName = known.dir.file("opaque.png"),
                      clearName = known.dir.file("clear.png");
    const Picture opaque = known.draw({"--sheet", opaqueName, "--sequence", "slide", "--frames",
                                       "4", "--size", size, "--background", "000000"},
                                      opaqueName);
    known.draw({"--sheet", clearName, "--sequence", "slide", "--frames", "4", "--size", size,
                "--background", "000000", "--transparent"},
               clearName);
    const Bytes png = readBytes(clearName);
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], 6) << "PNG colour type: RGB with alpha";
    ExitResult r;
    const std::string alphaName = known.dir.file("alpha.png");
    runCommand({"convert", clearName, "-alpha", "extract", alphaName}, {}, 20s, &r);
    ASSERT_EQ(r.status, 0);
    Picture alpha;
    ASSERT_TRUE(alpha.load(alphaName));
    ASSERT_EQ(alpha.width, 2 * cell);
    ASSERT_EQ(alpha.height, 2 * cell);
    const std::uint8_t black[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const int x0 = i % 2 * cell, y0 = i / 2 * cell;
        long clear = 0, model = 0, wrong = 0;
        for (int y = labelRows; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const bool drawn = !same(opaque.at(x0 + x, y0 + y), black);
                const int a = alpha.at(x0 + x, y0 + y)[0];
                clear += a == 0, model += drawn;
                wrong += drawn ? a != 255 : a != 0;
            }
        EXPECT_GT(clear, cell * cell / 4) << "cell " << i;
        EXPECT_GT(model, cell * cell / 10) << "cell " << i;
        EXPECT_LT(wrong, model / 50) << "cell " << i;
        // The frame label's glyphs are opaque.
        long glyphs = 0, seeThrough = 0;
        for (int y = 0; y < labelRows; ++y)
            for (int x = 0; x < cell; ++x) {
                const std::uint8_t* p = opaque.at(x0 + x, y0 + y);
                if (p[0] != 255 || p[1] != 235 || p[2] != 120) continue;
                ++glyphs;
                seeThrough += alpha.at(x0 + x, y0 + y)[0] != 255;
            }
        EXPECT_GT(glyphs, 10) << "cell " << i;
        EXPECT_EQ(seeThrough, 0) << "cell " << i;
    }
}

} // namespace
