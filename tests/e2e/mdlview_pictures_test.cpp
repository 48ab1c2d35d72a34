// mdlview --shot and --sheet as a user runs them on a machine without a display: the pictures they
// write, the lines and statuses of options the model does not have, and no half-written files.
#include "picture.h"
#include "process.h"
#include "scratch.h"
#include "studio/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

const std::string tool = QUORVEL_BIN_DIR "/mdlview";
const std::string model = QUORVEL_RUN_DIR "/homer.mdl";

// No X server to fall back on: an empty DISPLAY.
std::string run(const std::vector<std::string>& args, ExitResult& result,
                std::string* err = nullptr) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess child(argv, "", {{"DISPLAY", ""}});
    result = child.wait(60s);
    if (err) *err = child.errorOutput();
    return child.output();
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};

bool same(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The box of pixels unlike the rectangle's top-left background pixel.
Box figureBox(const Picture& p, int x0, int y0, int w, int h, int skipTop = 0) {
    Box box;
    const std::uint8_t* background = p.at(x0 + w - 1, y0 + h - 1);
    for (int y = y0 + skipTop; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (!same(p.at(x, y), background)) {
                box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
            }
    return box;
}

long differingPixels(const Picture& a, const Picture& b) {
    long n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += !same(a.at(x, y), b.at(x, y));
    return n;
}

TEST(MdlviewShot, FigureLiesInsideThePictureAndSequencesDiffer) {
    ScratchDir dir("mdlview-shot");
    ExitResult r;
    std::string err;
    run({"--shot", dir.file("idle.png"), model}, r, &err);
    ASSERT_TRUE(r.exited && r.status == 0) << err;
    run({"--shot", dir.file("walk.png"), "--sequence", "walk", "--frame", "10", "--size", "400x300",
         model},
        r, &err);
    ASSERT_TRUE(r.exited && r.status == 0) << err;

    Picture idle, walk;
    ASSERT_TRUE(idle.load(dir.file("idle.png")));
    ASSERT_TRUE(walk.load(dir.file("walk.png")));
    EXPECT_EQ(idle.width, 640);
    EXPECT_EQ(idle.height, 480);
    ASSERT_EQ(walk.width, 400);
    ASSERT_EQ(walk.height, 300);
    for (const Picture* p : {&idle, &walk}) {
        const Box b = figureBox(*p, 0, 0, p->width, p->height);
        ASSERT_FALSE(b.empty());
        // Inside, off every edge, and filling a good part of the height: framed, not lost.
        EXPECT_GT(b.x0, 0);
        EXPECT_GT(b.y0, 0);
        EXPECT_LT(b.x1, p->width - 1);
        EXPECT_LT(b.y1, p->height - 1);
        EXPECT_GT(b.y1 - b.y0, p->height / 2);
    }
    // The same view and frame of two sequences (the walk by number this time).
    run({"--shot", dir.file("walk640.png"), "--sequence", "3", model}, r);
    Picture walk640;
    ASSERT_TRUE(walk640.load(dir.file("walk640.png")));
    EXPECT_GT(differingPixels(idle, walk640), 2000);
}

TEST(MdlviewShot, SameArgumentsGiveTheSameBytes) {
    ScratchDir dir("mdlview-same");
    ExitResult r;
    for (const char* name : {"a.png", "b.png"}) {
        run({"--shot", dir.file(name), "--sequence", "walk", "--frame", "7.5", "--yaw", "80",
             "--grid", model},
            r);
        ASSERT_TRUE(r.exited && r.status == 0);
    }
    const Bytes a = readBytes(dir.file("a.png")), b = readBytes(dir.file("b.png"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
}

TEST(MdlviewSheet, GivesKLabelledCellsOfDifferentFrames) {
    ScratchDir dir("mdlview-sheet");
    ExitResult r;
    std::string err;
    run({"--sheet", dir.file("sheet.png"), "--sequence", "walk", "--frames", "5", "--size",
         "96x128", model},
        r, &err);
    ASSERT_TRUE(r.exited && r.status == 0) << err;
    Picture sheet;
    ASSERT_TRUE(sheet.load(dir.file("sheet.png")));
    // Five cells: three columns, two rows, the sixth place empty.
    ASSERT_EQ(sheet.width, 3 * 96);
    ASSERT_EQ(sheet.height, 2 * 128);
    auto isLabel = [](const std::uint8_t* p) { return p[0] == 255 && p[1] == 235 && p[2] == 120; };
    std::vector<Picture> cells;
    for (int i = 0; i < 6; ++i) {
        const int x0 = (i % 3) * 96, y0 = (i / 3) * 128;
        const long label = sheet.count(x0, y0, 96, 20, isLabel);
        const Box b = figureBox(sheet, x0, y0, 96, 128, 20);
        if (i == 5) {
            EXPECT_EQ(label, 0);
            EXPECT_TRUE(b.empty()) << "the sixth place holds no cell";
            continue;
        }
        EXPECT_GT(label, 20) << "cell " << i << " has its frame label";
        ASSERT_FALSE(b.empty()) << "cell " << i;
        EXPECT_GT(b.x0, x0);
        EXPECT_LT(b.x1, x0 + 95);
        EXPECT_LT(b.y1, y0 + 127);
        Picture cell;
        cell.width = 96, cell.height = 108;
        for (int y = 20; y < 128; ++y)
            for (int x = 0; x < 96; ++x)
                cell.rgb.insert(cell.rgb.end(), sheet.at(x0 + x, y0 + y),
                                sheet.at(x0 + x, y0 + y) + 3);
        cells.push_back(cell);
    }
    for (std::size_t i = 1; i < cells.size(); ++i)
        EXPECT_GT(differingPixels(cells[i - 1], cells[i]), 50) << "cells " << i - 1 << ", " << i;
}

// Each case: options the command line or the model cannot honour. A clear line on standard error,
// status 2, and nothing under the output name or beside it.
TEST(MdlviewShot, RefusesBadOptionsWithStatusTwoAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--sequence", "nosuch"}, "no sequence named \"nosuch\""},
        // An unknown name gets the names there are.
        {{"--sequence", "walks"},
         "no sequence named \"walks\" in " + model +
             "; its sequences: 0 idle, 1 look_around, 2 wave, 3 walk, 4 run,"},
        {{"--sequence", "999"}, "sequence 999"},
        {{"--sequence", "-1"}, "no sequence named \"-1\""},
        {{"--sequence", "walk", "--frame", "1000"}, "frame 1000"},
        {{"--frame", "-0.5"}, "--frame -0.5"},
        {{"--size", "0x100"}, "--size 0x100"},
        {{"--size", "100x0"}, "--size 100x0"},
        {{"--size", "8193x100"}, "--size 8193x100"},
        {{"--size", "100x8193"}, "--size 100x8193"},
        {{"--size", "12"}, "--size 12"},
        {{"--skin", "2"}, "skin 2"},
        {{"--body", "999"}, "body 999"},
        {{"--pitch", "90"}, "--pitch 90"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"other.mdl"}, "more than one model file"},
    };
    for (const Case& c : cases) {
        ScratchDir dir("mdlview-bad");
        std::vector<std::string> args{"--shot", dir.file("out.png"), model};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ExitResult r;
        std::string err;
        const std::string out = run(args, r, &err);
        EXPECT_TRUE(r.exited) << c.says;
        EXPECT_EQ(r.status, 2) << c.says << "\n" << out << err;
        EXPECT_NE(err.find("mdlview: " + c.says), std::string::npos) << err;
        EXPECT_TRUE(fs::is_empty(dir.path())) << c.says;
    }
}

TEST(MdlviewSheet, RefusesSheetsItCannotMake) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--frames", "4"}, "--sheet needs --sequence"},
        {{"--sequence", "walk"}, "--sheet needs --frames"},
        {{"--sequence", "walk", "--frames", "0"}, "--frames 0"},
        {{"--sequence", "walk", "--frames", "4", "--frame", "2"}, "--frame is for --shot"},
        // 1024 cells of 256 fill exactly 8192 a side; one pixel wider does not fit.
        {{"--sequence", "walk", "--frames", "1025"}, "--frames 1025"},
        {{"--sequence", "walk", "--frames", "1024", "--size", "257x256"}, "over 8192 pixels"},
        {{"--sequence", "nosuch", "--frames", "4"}, "no sequence named"},
    };
    for (const Case& c : cases) {
        ScratchDir dir("mdlview-badsheet");
        std::vector<std::string> args{"--sheet", dir.file("out.png"), model};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ExitResult r;
        std::string err;
        run(args, r, &err);
        EXPECT_EQ(r.status, 2) << c.says << "\n" << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_TRUE(fs::is_empty(dir.path())) << c.says;
    }
}

TEST(MdlviewShot, RefusedModelAndUnwritableFileGiveStatusOneAndNoFile) {
    ScratchDir dir("mdlview-refused", ScratchDir::Contents::runFolder);
    editFile(dir.file("homer.mdl"),
             [](Bytes& b) { recordAt<ModelHeader>(b.data(), 0)->boneCount = maxBones + 1; });
    ExitResult r;
    const std::string out = run({"--shot", dir.file("out.png"), dir.file("homer.mdl")}, r);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(out.find("homer.mdl: invalid model:"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir.file("out.png")));

    std::string err;
    run({"--shot", dir.file("no/such/folder/out.png"), model}, r, &err);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(err.find("no/such/folder/out.png"), std::string::npos) << err;
}

} // namespace

namespace {

// --shot NAME.jpg writes a JPEG, in any letter case of the ending; other endings are refused
// before anything is drawn.
TEST(MdlviewShot, WritesJpegForJpgNamesAndRefusesOtherEndings) {
    ScratchDir dir("mdlview-jpeg");
    for (const char* name : {"walk.jpg", "walk.JPEG"}) {
        ExitResult r;
        std::string err;
        run({"--shot", dir.file(name), "--sequence", "walk", "--size", "64x48", model}, r, &err);
        ASSERT_EQ(r.status, 0) << err;
        const Bytes bytes = readBytes(dir.file(name));
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8); // a JPEG's start marker, not a PNG's signature
        EXPECT_EQ(runCommand({"identify", "-format", "%m %w %h", dir.file(name)}), "JPEG 64 48");
        fs::remove(dir.file(name));
    }
    for (const char* name : {"walk.gif", "walk.png.txt", "walk", "walk.jpgx"}) {
        ExitResult r;
        std::string err;
        run({"--shot", dir.file(name), model}, r, &err);
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(err.find("must end in .png, .jpg or .jpeg"), std::string::npos) << err;
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The output is checked before the model is even read: a folder that does not exist is reported
// for the picture, not a missing model after a long draw.
TEST(MdlviewShot, OutputIsCheckedBeforeDrawing) {
    ExitResult r;
    std::string err;
    const std::string out =
        run({"--shot", "/no/such/folder/out.png", "--size", "8192x8192", "/no/such/model.mdl"}, r,
            &err);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(err.find("mdlview: /no/such/folder/out.png: "), std::string::npos) << err;
    EXPECT_EQ(out.find("unable to open"), std::string::npos) << out;
}

// Under a limit on its address space a big picture either is written whole or ends with one line
// and status 1, never an abort or a crash, and leaves no file behind; the lowest limit is too
// little for any of it.
TEST(MdlviewShot, AllocationFailureEndsWithOneLineAndStatusOne) {
#ifdef QUORVEL_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
#endif
    ScratchDir dir("mdlview-memory");
    for (const char* limit : {"300000000", "700000000", "1100000000"}) {
        for (const char* mode : {"--shot", "--sheet"}) {
            std::vector<std::string> argv{"prlimit", std::string("--as=") + limit, tool, mode,
                                          dir.file("big.png")};
            if (std::string(mode) == "--sheet")
                argv.insert(argv.end(),
                            {"--sequence", "walk", "--frames", "4", "--size", "4096x4096"});
            else
                argv.insert(argv.end(), {"--size", "8192x8192"});
            argv.push_back(model);
            ChildProcess child(argv, "", {{"DISPLAY", ""}});
            const ExitResult r = child.wait(120s);
            const std::string err = child.errorOutput();
            const std::string what = std::string(limit) + " " + mode + ": " + err;
            EXPECT_TRUE(r.exited) << what << " signal " << r.signal;
            if (r.exited && r.status == 0 && std::string(limit) != "300000000") {
                // Enough memory after all: the whole picture, and only it.
                EXPECT_TRUE(fs::exists(dir.file("big.png"))) << what;
                fs::remove(dir.file("big.png"));
            } else {
                EXPECT_EQ(r.status, 1) << what;
                EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what;
                EXPECT_EQ(err.rfind("mdlview: ", 0), 0u) << what;
            }
            EXPECT_TRUE(fs::is_empty(dir.path())) << what;
        }
    }
}

// A model whose files are named in upper case, as some tools write them.
TEST(MdlviewShot, UpperCaseModelFilesOpen) {
    ScratchDir dir("mdlview-upper", ScratchDir::Contents::runFolder);
    fs::rename(dir.file("homer.mdl"), dir.file("Rich.MDL"));
    fs::rename(dir.file("homerT.mdl"), dir.file("RichT.MDL"));
    fs::rename(dir.file("homer01.mdl"), dir.file("Rich01.MDL"));
    ExitResult r;
    std::string err;
    const std::string out =
        run({"--shot", dir.file("rich.png"), "--size", "64x48", dir.file("Rich.MDL")}, r, &err);
    EXPECT_EQ(r.status, 0) << out << err;
    EXPECT_TRUE(fs::exists(dir.file("rich.png")));
}

} // namespace
