// mdlview's pictures with what a model maker sets: controllers, mouth, blenders, the light, the
// background, transparency, a sheet of every sequence and the textures of a skin family, each run
// as a user runs it without a display, each looked at in the file it writes.
#include "picture.h"
#include "process.h"
#include "scratch.h"
#include "studio/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// The macros are string literals set by the build, so each path is joined to its suffix at compile
// time. A relative macro value would be resolved against the working directory of the test.
const std::string tool = QUORVEL_BIN_DIR "/mdlview";
const std::string model = QUORVEL_RUN_DIR "/homer.mdl";

struct Outcome {
    ExitResult result;
    std::string out, err;
};

// Runs the tool to its end, or for at most 120 seconds, and gathers its exit result and both
// output streams. The empty DISPLAY keeps a run from reaching the desktop of whoever runs the
// tests. The argument list is taken by value because the program's path is put in front of it.
Outcome mdlview(std::vector<std::string> args) {
    args.insert(args.begin(), tool);
    ChildProcess child(args, "", {{"DISPLAY", ""}});
    Outcome r;
    r.result = child.wait(120s);
    r.out = child.output();
    r.err = child.errorOutput();
    return r;
}

bool same(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Walks the bounds of the first picture only, so the second must be at least as large. Pictures
// from shot() all ask for 320x240, which keeps the two comparable.
long differing(const Picture& a, const Picture& b) {
    long n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += !same(a.at(x, y), b.at(x, y));
    return n;
}

// Adds the output, size and model after the caller's settings, so callers pass only what they want
// to vary. The name is also the file name, so each picture in one folder needs its own. The checks
// are EXPECT because ASSERT needs a function returning void; a failed run is recorded and the
// function still returns a picture.
Picture shot(const ScratchDir& dir, const std::string& name, std::vector<std::string> args) {
    args.insert(args.end(), {"--shot", dir.file(name), "--size", "320x240", model});
    const Outcome r = mdlview(args);
    EXPECT_TRUE(r.result.exited && r.result.status == 0) << name << ": " << r.err;
    Picture p;
    EXPECT_TRUE(p.load(dir.file(name))) << name;
    return p;
}

// Each setting against the same picture without it: the pose, the shading or the background
// change, and only the light keeps the silhouette.
TEST(MdlviewSettings, ControllersMouthBlendsLightAndBackgroundChangeThePicture) {
    ScratchDir dir("mdlview-settings");
    const Picture base = shot(dir, "base.png", {"--yaw", "0", "--pitch", "0"});
    const Picture gaze =
        shot(dir, "gaze.png", {"--yaw", "0", "--pitch", "0", "--sequence", "gaze"});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Refers to a picture declared before the table, which therefore outlives it. The blended
        // gaze is held against the plain gaze, so the change of sequence itself does not count as
        // a difference.
        const Picture& without;
    };
    const std::vector<Case> cases = {
        {"head turned", {"--controller", "0=60"}, base},
        {"neck nodded", {"--controller", "1=-30"}, base},
        {"mouth open", {"--mouth", "20"}, base},
        {"gaze blended", {"--sequence", "gaze", "--blend", "0=60", "--blend", "1=40"}, gaze},
        {"light from the side", {"--light", "90,0"}, base},
    };
    for (const Case& c : cases) {
        // The same view angles as the reference pictures, so that only the setting under test can
        // change pixels.
        std::vector<std::string> args{"--yaw", "0", "--pitch", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Picture p = shot(dir, std::string(c.name) + ".png", args);
        EXPECT_GT(differing(p, c.without), 150) << c.name;
    }
    // The light turns the shading, not the figure: the same pixels differ from the background.
    const Picture lit = shot(dir, "lit.png", {"--yaw", "0", "--pitch", "0", "--light", "90,0"});
    // The corner pixel of the base picture stands for the background in both pictures, so the
    // model must not reach that corner. A pixel adds to the sum when it is background in one
    // picture and figure in the other; a figure pixel that merely changes shade adds nothing.
    const std::uint8_t* backdrop = base.at(0, 0);
    long silhouette = 0;
    for (int y = 0; y < base.height; ++y)
        for (int x = 0; x < base.width; ++x)
            silhouette += same(base.at(x, y), backdrop) != same(lit.at(x, y), backdrop);
    EXPECT_LT(silhouette, 20);

    const Picture coloured =
        shot(dir, "coloured.png", {"--yaw", "0", "--pitch", "0", "--background", "204060"});
    const std::uint8_t* corner = coloured.at(0, 0);
    EXPECT_EQ(corner[0], 0x20);
    EXPECT_EQ(corner[1], 0x40);
    EXPECT_EQ(corner[2], 0x60);
    // More than 38400 of the 76800 pixels must change, so colouring just the corner read above
    // would not pass.
    EXPECT_GT(differing(coloured, base), 320 * 240 / 2);
}

TEST(MdlviewSettings, TransparentPictureIsOpaqueOnlyWhereTheModelIs) {
    ScratchDir dir("mdlview-transparent");
    // Both pictures use black, and the plain one serves as the mask: whatever differs from its
    // corner pixel counts as model.
    const Picture plain = shot(dir, "plain.png", {"--background", "000000"});
    shot(dir, "clear.png", {"--transparent", "--background", "000000"});
    const Bytes png = readBytes(dir.file("clear.png"));
    // Byte 25 of a PNG is the colour type: 8 bytes of signature, 8 of chunk length and name, 8 of
    // width and height and 1 of bit depth come before it.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], 6) << "PNG colour type: RGB with alpha";
    EXPECT_EQ(readBytes(dir.file("plain.png"))[25], 2) << "an ordinary picture has no alpha";

    ExitResult r;
    // Turns the alpha channel into a grey picture, so that opacity can be read as an ordinary
    // colour value from 0 to 255.
    runCommand({"convert", dir.file("clear.png"), "-alpha", "extract", dir.file("alpha.png")}, {},
               20s, &r);
    ASSERT_EQ(r.status, 0);
    Picture alpha;
    ASSERT_TRUE(alpha.load(dir.file("alpha.png")));
    long opaque = 0, mismatched = 0;
    for (int y = 0; y < alpha.height; ++y)
        for (int x = 0; x < alpha.width; ++x) {
            // This local hides the model path of the same name inside the loop.
            const bool model = !same(plain.at(x, y), plain.at(0, 0));
            const bool covered = alpha.at(x, y)[0] == 255;
            // Coverage is all or nothing: an alpha of 128, say, fails here and also counts as not
            // covered.
            EXPECT_TRUE(alpha.at(x, y)[0] == 0 || covered) << x << "," << y;
            opaque += covered;
            mismatched += model != covered;
        }
    EXPECT_GT(opaque, 3000);
    // Model pixels as black as the background count as uncovered in the plain picture.
    EXPECT_LT(mismatched, opaque / 50);
}

TEST(MdlviewSettings, SheetOfAllSequencesHasOneLabelledRowPerSequence) {
    const Bytes main = readBytes(model);
    ASSERT_GE(main.size(), sizeof(ModelHeader));
    // The expected number of rows comes from the model file itself, so a model with more sequences
    // needs no change here. The size check above must come first, as the header is read from these
    // bytes.
    const int sequenceCount = recordAt<ModelHeader>(main.data(), 0)->sequenceCount;
    ScratchDir dir("mdlview-all");
    const Outcome r = mdlview({"--sheet", dir.file("all.png"), "--sequence", "all", "--frames", "3",
                               "--size", "64x96", model});
    ASSERT_TRUE(r.result.exited && r.result.status == 0) << r.err;
    Picture sheet;
    ASSERT_TRUE(sheet.load(dir.file("all.png")));
    // Each row is a 13 pixel label band over a 96 pixel cell, 109 in all, so row 3 starts at pixel
    // 327.
    constexpr int band = 13, row = band + 96;
    ASSERT_EQ(sheet.width, 3 * 64);
    ASSERT_EQ(sheet.height, sequenceCount * row);
    // Exact colours tell the two kinds of label apart; a change to either colour in the viewer
    // must be made here too.
    auto rowLabel = [](const std::uint8_t* p) { return p[0] == 150 && p[1] == 220 && p[2] == 255; };
    auto frameLabel = [](const std::uint8_t* p) {
        return p[0] == 255 && p[1] == 235 && p[2] == 120;
    };
    std::vector<std::string> bands;
    for (int s = 0; s < sequenceCount; ++s) {
        const int top = s * row;
        EXPECT_GT(sheet.count(0, top, sheet.width, band, rowLabel), 40) << "row " << s;
        // None of the row label's colour may appear among the cells, which shows that the label
        // stays inside its band.
        EXPECT_EQ(sheet.count(0, top + band, sheet.width, 96, rowLabel), 0) << "row " << s;
        for (int c = 0; c < 3; ++c)
            EXPECT_GT(sheet.count(c * 64, top + band, 64, 20, frameLabel), 20) << s << "/" << c;
        // The band becomes one string of marks. All bands have the same size, so two strings are
        // equal only when their label pixels are.
        std::string pixels;
        for (int y = top; y < top + band; ++y)
            for (int x = 0; x < sheet.width; ++x) pixels += rowLabel(sheet.at(x, y)) ? '#' : '.';
        bands.push_back(pixels);
    }
    // Every label says something else (its number and name).
    for (std::size_t a = 0; a < bands.size(); ++a)
        for (std::size_t b = a + 1; b < bands.size(); ++b)
            EXPECT_NE(bands[a], bands[b]) << a << " " << b;
    // The walk's row (3) moves where the idle's (0) stands: their middle cells differ.
    long moved = 0;
    // Starts 20 pixels into the cell to leave out the frame label, whose digits would otherwise
    // matter. Columns 64 to 127 are the second of the three frames.
    for (int y = band + 20; y < row; ++y)
        for (int x = 64; x < 128; ++x) moved += !same(sheet.at(x, y), sheet.at(x, 3 * row + y));
    EXPECT_GT(moved, 100);
}

// The texture file's records, read as the test's own check of what the viewer wrote.
struct TextureOnDisk {
    std::string name;
    int width = 0, height = 0;
    // Points into the bytes of the loaded file, so that buffer must outlive the record.
    const std::uint8_t* pixels = nullptr;
};

TEST(MdlviewTextures, EveryTextureOfTheSkinFamilyAtItsStoredSize) {
    const Bytes file = readBytes(QUORVEL_RUN_DIR "/homerT.mdl");
    ASSERT_GE(file.size(), sizeof(ModelHeader));
    const auto* h = recordAt<ModelHeader>(file.data(), 0);
    std::vector<TextureOnDisk> records;
    for (int i = 0; i < h->textureCount; ++i) {
        const auto* t = recordAt<TextureRecord>(file.data(), h->textureOffset, i);
        // The length is bounded by the field's size because a name that fills the field has no
        // terminating zero.
        records.push_back({std::string(t->name, strnlen(t->name, sizeof t->name)), t->width,
                           t->height, file.data() + t->pixelOffset});
    }
    // Reads one family's row from a table of 16-bit texture indexes: with 4 slots, slot 2 of
    // family 1 is entry 6, at byte 12. Repeats are dropped and first appearances keep their order,
    // so slots 5, 6, 5 give 5, 6, matching one file per texture.
    auto skinRow = [&](int family) {
        std::vector<int> row;
        for (int s = 0; s < h->skinSlotCount; ++s) {
            const int index = loadInt16(file.data() + h->skinTableOffset +
                                        2 * std::size_t(family * h->skinSlotCount + s));
            if (std::find(row.begin(), row.end(), index) == row.end()) row.push_back(index);
        }
        return row;
    };

    for (int family : {0, 1}) {
        ScratchDir dir("mdlview-textures");
        // Neither folder of this path exists yet, so the viewer has to create both.
        const std::string folder = dir.file("out/skin");
        const Outcome r = mdlview({"--textures", folder, "--skin", std::to_string(family), model});
        ASSERT_TRUE(r.result.exited && r.result.status == 0) << r.err;
        std::vector<std::string> listed;
        std::istringstream lines(r.out);
        for (std::string l; std::getline(lines, l);) listed.push_back(l);
        const std::vector<int> row = skinRow(family);
        // Must stop the test on a mismatch, since the loop below indexes the listed lines by
        // position in the row.
        ASSERT_EQ(listed.size(), row.size()) << r.out;
        std::size_t files = 0;
        // Counting the files on disk catches one that was written but not listed.
        for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
        EXPECT_EQ(files, row.size());
        for (std::size_t i = 0; i < row.size(); ++i) {
            const TextureOnDisk& t = records[std::size_t(row[i])];
            // Drops the extension; a name without a dot is kept whole, because substr then takes
            // everything. Texture 3 named "face.bmp" is expected as "3-face.png".
            const std::string stem = t.name.substr(0, t.name.rfind('.'));
            const std::string path = folder + "/" + std::to_string(row[i]) + "-" + stem + ".png";
            EXPECT_EQ(listed[i], path);
            Picture p;
            ASSERT_TRUE(p.load(path)) << path;
            ASSERT_EQ(p.width, t.width) << path;
            ASSERT_EQ(p.height, t.height) << path;
            // The palette follows the one-byte pixel indexes directly, 2048 bytes on for a 64x32
            // texture. Each entry has three bytes, so index 5 selects bytes 15 to 17.
            const std::uint8_t* palette = t.pixels + std::size_t(t.width) * std::size_t(t.height);
            long wrong = 0;
            for (int y = 0; y < t.height; ++y)
                for (int x = 0; x < t.width; ++x)
                    wrong +=
                        !same(p.at(x, y), palette + 3 * t.pixels[std::size_t(y * t.width + x)]);
            EXPECT_EQ(wrong, 0) << path;
        }
    }

    ScratchDir dir("mdlview-textures-bad");
    const Outcome noSkin = mdlview({"--textures", dir.file("t"), "--skin", "2", model});
    EXPECT_EQ(noSkin.result.status, 2);
    EXPECT_NE(noSkin.err.find("mdlview: skin 2: "), std::string::npos) << noSkin.err;
    // The skin has to be refused before the output folder is made.
    EXPECT_FALSE(fs::exists(dir.file("t")));
    // An ordinary file stands where a folder is needed, so the output path cannot be created. That
    // failure gives status 1, while a setting the model lacks gives 2.
    writeBytes(dir.file("blocked"), {1});
    const Outcome blocked = mdlview({"--textures", dir.file("blocked/t"), model});
    EXPECT_EQ(blocked.result.status, 1);
    EXPECT_NE(blocked.err.find("blocked/t"), std::string::npos) << blocked.err;
}

// Settings a model cannot honour: status 2, a line naming what is missing, no file.
TEST(MdlviewSettings, RefusesSettingsTheModelDoesNotHave) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--controller", "3=1"}, "controller 3: "},
        {{"--blend", "0=10"}, "blend 0: sequence 0 "},
        {{"--sequence", "look_up_down", "--blend", "1=10"}, "blend 1: sequence "},
    };
    for (const Case& c : cases) {
        ScratchDir dir("mdlview-bad-settings");
        // Here the settings follow the model, the reverse of shot(), so options are also expected
        // to be read after the file name.
        std::vector<std::string> args{"--shot", dir.file("out.png"), model};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = mdlview(args);
        EXPECT_EQ(r.result.status, 2) << c.says << "\n" << r.err;
        EXPECT_NE(r.err.find("mdlview: " + c.says), std::string::npos) << r.err;
        // A fresh folder for each case lets this check catch a leftover under whatever name, not
        // just out.png.
        EXPECT_TRUE(fs::is_empty(dir.path())) << c.says;
    }
}

} // namespace
