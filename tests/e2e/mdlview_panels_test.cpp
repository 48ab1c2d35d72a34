// mdlview's panel and view keys under a virtual display, each pressed as a user presses it
// (xdotool) and checked in the window's pixels or in the file it writes: the sequence and bone
// lists, the normals, the light, the views, the background, the overlay, the screenshot, the UV
// view and the texture export, reloading a model changed on disk, and the folder's previous and
// next models.
#include "mdlview_session.h"
#include "scratch.h"
#include "studio/records.h"
#include "tools/modelwriter/model_writer.h"
#include "tools/modelwriter/sample_model.h"
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

using Pixel = std::function<bool(const std::uint8_t*)>;

bool same(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

Pixel colour(int r, int g, int b, int tolerance = 2) {
    return [=](const std::uint8_t* p) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
               std::abs(p[2] - b) <= tolerance;
    };
}

// Pixels of the rectangle that differ between two pictures (a window's screenshot and a file of
// its own size need not have the same width).
long differing(const Picture& a, const Picture& b, int x0, int y0, int w, int h) {
    long n = 0;
    for (int y = y0; y < y0 + h && y < a.height && y < b.height; ++y)
        for (int x = x0; x < x0 + w && x < a.width && x < b.width; ++x)
            n += !same(a.at(x, y), b.at(x, y));
    return n;
}

// The topmost row holding a pixel of the colour in the rectangle; -1 if none.
int topRow(const Picture& p, int x0, int y0, int w, int h, const Pixel& is) {
    for (int y = y0; y < y0 + h && y < p.height; ++y)
        for (int x = x0; x < x0 + w && x < p.width; ++x)
            if (is(p.at(x, y))) return y;
    return -1;
}

// The window's colours: the list's marked row, the selected bone, normals, the light's arrow, the
// overlay's text, a refused reload's line.
const Pixel listBar = colour(25, 115, 191, 3);
const Pixel selectedBone = colour(255, 51, 255, 3);
const Pixel normal = colour(51, 255, 255, 3);
const Pixel arrow = colour(255, 115, 0, 3);
const Pixel white = colour(255, 255, 255, 0);
const Pixel refusalRed = colour(255, 89, 76, 3);
// Below the overlay's lines (whose figures change by the frame), above the status lines.
constexpr int modelX = 250, modelY = 130, modelW = 524, modelH = 590;

using mdlviewtest::Viewer;

int sequenceCount(const std::string& model) {
    const Bytes main = readBytes(model);
    return main.size() < sizeof(ModelHeader) ? 0
                                             : recordAt<ModelHeader>(main.data(), 0)->sequenceCount;
}

TEST(MdlviewPanels, SequenceAndBoneListsNormalsLightViewsBackgroundOverlayAndScreenshot) {
    ScratchDir dir("mdlview-panels", ScratchDir::Contents::runFolder);
    Viewer v(dir.path().string(), "homer.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();
    const int sequences = sequenceCount(dir.file("homer.mdl"));
    ASSERT_GT(sequences, 12);
    v.tap("space");
    const Picture base = v.shot("e2e-mdlview-panels-base");
    EXPECT_EQ(base.count(0, 0, base.width, base.height, listBar), 0);

    // The sequence list: its marked row moves a line per sequence; Home, End, Page Down and a
    // typed number jump.
    v.tap("l");
    auto barTop = [&](const std::string& name) {
        const Picture p = v.shot(name);
        return topRow(p, 500, 0, 524, 768, listBar);
    };
    const int first = barTop("e2e-mdlview-list-0");
    ASSERT_GE(first, 0) << "the list's marked row";
    v.tap("End");
    EXPECT_EQ(barTop("e2e-mdlview-list-end"), first + 15 * (sequences - 1));
    v.tap("Home");
    EXPECT_EQ(barTop("e2e-mdlview-list-home"), first);
    v.tap("Next"); // Page Down
    EXPECT_EQ(barTop("e2e-mdlview-list-page"), first + 15 * 10);
    v.tap("1");
    v.tap("2");
    v.tap("Return");
    EXPECT_EQ(barTop("e2e-mdlview-list-typed"), first + 15 * 12);
    v.tap("Prior"); // Page Up
    EXPECT_EQ(barTop("e2e-mdlview-list-page-up"), first + 15 * 2);
    v.tap("Home");
    v.tap("l");
    EXPECT_EQ(barTop("e2e-mdlview-list-closed"), -1);

    // The bone list with bone 0 selected; > and < step; the bone shows in the skeleton view.
    v.tap("j");
    const int bone0 = barTop("e2e-mdlview-bones-0");
    ASSERT_GE(bone0, 0);
    v.tap("greater");
    v.tap("greater");
    const Picture bones = v.shot("e2e-mdlview-bones-2");
    EXPECT_EQ(topRow(bones, 500, 0, 524, 768, listBar), bone0 + 30);
    EXPECT_GT(bones.count(modelX, modelY, modelW, modelH, selectedBone), 30);
    EXPECT_GT(bones.count(modelX, modelY, modelW, modelH, colour(255, 0, 0, 0)), 10) << "x axis";
    EXPECT_GT(bones.count(modelX, modelY, modelW, modelH, colour(0, 0, 255, 0)), 10) << "z axis";
    v.tap("less");
    EXPECT_EQ(barTop("e2e-mdlview-bones-1"), bone0 + 15);
    v.tap("j");
    EXPECT_EQ(
        v.shot("e2e-mdlview-bones-closed").count(modelX, modelY, modelW, modelH, selectedBone), 0);

    // Normals: short cyan lines all over the mesh.
    v.tap("n");
    const Picture normals = v.shot("e2e-mdlview-normals");
    EXPECT_GT(normals.count(modelX, modelY, modelW, modelH, normal), 500);
    v.tap("n");
    const Picture plain = v.shot("e2e-mdlview-plain");
    EXPECT_EQ(plain.count(modelX, modelY, modelW, modelH, normal), 0);

    // The light: Shift+arrows turn it (the arrow shows, the shading changes), Ctrl+drag too, X
    // resets it to the picture before.
    v.tap("shift+Left");
    v.tap("shift+Left");
    v.tap("shift+Down");
    const Picture turned = v.shot("e2e-mdlview-light-turned");
    EXPECT_GT(turned.count(0, 0, 1024, 768, arrow), 100);
    EXPECT_GT(differing(plain, turned, modelX, modelY, modelW, modelH), 3000);
    v.tap("x");
    const Picture reset = v.shot("e2e-mdlview-light-reset");
    EXPECT_EQ(reset.count(0, 0, 1024, 768, arrow), 0);
    EXPECT_EQ(differing(plain, reset, modelX, modelY, modelW, modelH), 0);
    v.display.mouseMove(v.window, 300, 400);
    // The modifier as the server holds it (XTest), as for the mouse buttons.
    v.display.tool({"xdotool", "keydown", "ctrl"});
    v.display.mouseDown(1);
    for (int step = 1; step <= 5; ++step)
        v.display.mouseMove(v.window, 300 + 20 * step, 400 + 10 * step);
    v.display.mouseUp(1);
    v.display.tool({"xdotool", "keyup", "ctrl"});
    std::this_thread::sleep_for(300ms);
    const Picture dragged = v.shot("e2e-mdlview-light-dragged");
    EXPECT_GT(dragged.count(0, 0, 1024, 768, arrow), 100) << "Ctrl+drag turns the light";
    // The camera stayed: the grid and floor far from the model are as they were.
    EXPECT_LT(differing(plain, dragged, 0, 500, 200, 200), 50);
    v.tap("x");

    // Views: front, side and top each show another picture; F4 returns to the opening angles.
    std::vector<Picture> views;
    for (const char* key : {"F1", "F2", "F3", "F4"}) {
        v.tap(key);
        views.push_back(v.shot(std::string("e2e-mdlview-view-") + key));
    }
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = a + 1; b < 4; ++b)
            EXPECT_GT(differing(views[a], views[b], modelX, modelY, modelW, modelH), 3000)
                << a << " " << b;
    EXPECT_LT(differing(views[3], plain, modelX, modelY, modelW, modelH),
              differing(views[0], plain, modelX, modelY, modelW, modelH) / 4);

    // Background: black, grey, white, then the opening slate.
    const std::uint8_t* slate = plain.at(1010, 740);
    const std::vector<std::array<int, 3>> expected = {{0, 0, 0}, {127, 127, 127}, {255, 255, 255}};
    for (const auto& c : expected) {
        v.tap("d");
        const Picture p = v.shot("e2e-mdlview-background");
        EXPECT_TRUE(colour(c[0], c[1], c[2], 1)(p.at(1010, 740)))
            << int(p.at(1010, 740)[0]) << " " << int(p.at(1010, 740)[1]);
    }
    v.tap("d");
    EXPECT_TRUE(same(v.shot("e2e-mdlview-background-back").at(1010, 740), slate));

    // O hides the overlay's text and brings it back.
    EXPECT_GT(plain.count(0, 0, 420, 130, white), 200);
    v.tap("o");
    EXPECT_EQ(v.shot("e2e-mdlview-overlay-hidden").count(0, 0, 420, 130, white), 0);
    v.tap("o");

    // P: the view without the overlay in <model>-<sequence>-<frame>.png, named in the overlay and
    // on standard output.
    v.tap("p");
    ASSERT_TRUE(v.said("screenshot homer-idle-")) << v.child->output();
    const std::string out = v.child->output();
    const std::size_t at = out.find("screenshot ") + 11;
    const std::string name = out.substr(at, out.find('\n', at) - at);
    Picture file;
    ASSERT_TRUE(file.load(dir.file(name))) << name;
    ASSERT_EQ(file.width, 1024);
    ASSERT_EQ(file.height, 768);
    EXPECT_EQ(file.count(0, 0, 420, 130, white), 0) << "no overlay in the picture";
    const Picture shown = v.shot("e2e-mdlview-screenshot-shown");
    // The window's capture starts one pixel in from the window's corner.
    long unlike = 0;
    for (int y = modelY; y < modelY + modelH; ++y)
        for (int x = modelX; x < modelX + modelW; ++x)
            unlike += !same(file.at(x + 1, y + 1), shown.at(x, y));
    EXPECT_LT(unlike, 50);
    EXPECT_GT(shown.count(0, 730, 400, 38, colour(153, 255, 153, 3)), 30) << "the path's line";
    v.quit();
}

// The texture file's records, read as the test's own check of what the viewer shows and writes.
struct TextureOnDisk {
    std::string name;
    int width = 0, height = 0;
    const std::uint8_t* pixels = nullptr;
};
std::vector<TextureOnDisk> texturesOf(const Bytes& file) {
    std::vector<TextureOnDisk> list;
    const auto* h = recordAt<ModelHeader>(file.data(), 0);
    for (int i = 0; i < h->textureCount; ++i) {
        const auto* t = recordAt<TextureRecord>(file.data(), h->textureOffset, i);
        list.push_back({std::string(t->name, strnlen(t->name, sizeof t->name)), t->width, t->height,
                        file.data() + t->pixelOffset});
    }
    return list;
}

// Pixels of the picture unlike the texture's stored colours.
long unlikeTexture(const Picture& p, const TextureOnDisk& t) {
    const std::uint8_t* palette = t.pixels + std::size_t(t.width) * std::size_t(t.height);
    long wrong = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            wrong += !same(p.at(x, y), palette + 3 * t.pixels[std::size_t(y * t.width + x)]);
    return wrong;
}

// Replaces a file the way an editor or an exporter does: written aside, then renamed over it.
void replaceFile(const fs::path& path, const Bytes& bytes) {
    const fs::path aside = path.string() + ".new";
    ASSERT_TRUE(writeBytes(aside, bytes));
    fs::rename(aside, path);
}

int occurrences(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

TEST(MdlviewPanels, UvViewShowsEachTextureWithItsTrianglesAndEExportsIt) {
    ScratchDir dir("mdlview-uv", ScratchDir::Contents::runFolder);
    const Bytes textureFile = readBytes(dir.file("homerT.mdl"));
    const std::vector<TextureOnDisk> textures = texturesOf(textureFile);
    ASSERT_GT(textures.size(), 2u);
    Viewer v(dir.path().string(), "homer.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();
    v.tap("space");
    const Picture model = v.shot("e2e-mdlview-uv-model");
    const Pixel yellow = colour(255, 255, 0, 0);

    v.tap("u");
    const Picture first = v.shot("e2e-mdlview-uv-0");
    EXPECT_GT(first.count(0, 150, 1024, 580, yellow), 300) << "the triangles over the texture";
    EXPECT_GT(differing(first, model, modelX, modelY, modelW, modelH), modelW * modelH / 2);
    v.tap("u");
    const Picture second = v.shot("e2e-mdlview-uv-1");
    EXPECT_GT(differing(first, second, 0, 150, 1024, 580), 5000) << "the next texture";

    // E: the texture shown, at its stored size, beside the model, named in the overlay.
    v.tap("e");
    const std::string name =
        "homer-1-" + textures[1].name.substr(0, textures[1].name.rfind('.')) + ".png";
    ASSERT_TRUE(v.said("texture " + name)) << v.child->output();
    Picture exported;
    ASSERT_TRUE(exported.load(dir.file(name))) << name;
    ASSERT_EQ(exported.width, textures[1].width);
    ASSERT_EQ(exported.height, textures[1].height);
    EXPECT_EQ(unlikeTexture(exported, textures[1]), 0);
    EXPECT_GT(v.shot("e2e-mdlview-uv-exported").count(0, 730, 400, 38, colour(153, 255, 153, 3)),
              30);

    // After the last texture U closes the view: the model again.
    for (std::size_t i = 2; i < textures.size(); ++i) v.tap("u");
    const Picture last = v.shot("e2e-mdlview-uv-last");
    EXPECT_GT(differing(last, model, modelX, modelY, modelW, modelH), modelW * modelH / 2)
        << "still open on the last texture";
    v.tap("u");
    const Picture closed = v.shot("e2e-mdlview-uv-closed");
    EXPECT_LT(differing(closed, model, modelX, modelY, modelW, modelH), 50);
    v.quit();
}

// The model's files changed on disk while the window shows it: reloaded within a second; a
// damaged main file refused with its line shown, the last good model kept; put right, back.
TEST(MdlviewPanels, ReloadsChangedFilesKeepsTheLastGoodModelOnARefusal) {
    ScratchDir dir("mdlview-reload", ScratchDir::Contents::runFolder);
    const Bytes main = readBytes(dir.file("homer.mdl"));
    Bytes textures = readBytes(dir.file("homerT.mdl"));
    Viewer v(dir.path().string(), "homer.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();
    v.tap("space");
    const Picture before = v.shot("e2e-mdlview-reload-before");

    // Every palette turned to its negative.
    for (const TextureOnDisk& t : texturesOf(textures)) {
        auto* palette = const_cast<std::uint8_t*>(t.pixels) + std::size_t(t.width) * t.height;
        for (int i = 0; i < 768; ++i) palette[i] = std::uint8_t(255 - palette[i]);
    }
    replaceFile(dir.file("homerT.mdl"), textures);
    EXPECT_TRUE(v.said("reloaded " + std::string("homer.mdl"), 1s)) << v.child->output();
    std::this_thread::sleep_for(200ms);
    const Picture negative = v.shot("e2e-mdlview-reload-negative");
    EXPECT_GT(differing(before, negative, modelX, modelY, modelW, modelH), 20000);

    Bytes damaged = main;
    recordAt<ModelHeader>(damaged.data(), 0)->boneCount = maxBones + 1;
    replaceFile(dir.file("homer.mdl"), damaged);
    EXPECT_TRUE(v.said("homer.mdl: invalid model:", 1s)) << v.child->output();
    std::this_thread::sleep_for(200ms);
    const Picture refused = v.shot("e2e-mdlview-reload-refused");
    EXPECT_EQ(differing(negative, refused, modelX, modelY, modelW, modelH), 0) << "kept";
    EXPECT_GT(refused.count(0, 730, 600, 38, refusalRed), 50) << "the refusal line";

    replaceFile(dir.file("homer.mdl"), main);
    for (int waited = 0; waited < 10 && occurrences(v.child->output(), "reloaded ") < 2; ++waited)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(occurrences(v.child->output(), "reloaded "), 2) << v.child->output();
    std::this_thread::sleep_for(200ms);
    const Picture restored = v.shot("e2e-mdlview-reload-restored");
    EXPECT_EQ(restored.count(0, 730, 600, 38, refusalRed), 0);
    EXPECT_EQ(differing(negative, restored, modelX, modelY, modelW, modelH), 0);

    v.tap("r");
    EXPECT_TRUE(v.said("reloaded homer.mdl", 1s));
    EXPECT_EQ(occurrences(v.child->output(), "reloaded "), 3);
    v.quit();
}

TEST(MdlviewPanels, BracketsOpenThePreviousAndNextModelOfTheFolder) {
    ScratchDir dir("mdlview-folder");
    for (const char* name : {"homer.mdl", "homerT.mdl", "homer01.mdl"})
        fs::copy_file(fs::path(QUORVEL_RUN_DIR) / name, dir.path() / name);
    const mdl::ModelFiles sample = mdl::writeModel(mdl::sampleModel());
    ASSERT_TRUE(writeBytes(dir.file("a.mdl"), sample.main));
    ASSERT_TRUE(writeBytes(dir.file("broken.mdl"), Bytes(100, 'x')));
    Viewer v(dir.path().string(), "homer.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();

    // In name order a.mdl, broken.mdl, homer.mdl (the companions are not models of their own).
    v.tap("bracketright");
    EXPECT_EQ(v.display.findWindow("mdlview: a.mdl", 5s), v.window) << v.child->output();
    EXPECT_TRUE(v.said("opened a.mdl"));
    const Picture sample1 = v.shot("e2e-mdlview-folder-a");
    v.tap("bracketright");
    EXPECT_TRUE(v.said("broken.mdl: invalid model:")) << v.child->output();
    const Picture refused = v.shot("e2e-mdlview-folder-broken");
    EXPECT_EQ(v.display.findWindow("mdlview: a.mdl", 1s), v.window) << "a.mdl stays";
    EXPECT_GT(refused.count(0, 730, 600, 38, refusalRed), 50);
    EXPECT_EQ(differing(sample1, refused, modelX, modelY, modelW, modelH - 30), 0);
    v.tap("bracketleft"); // from a.mdl back past the first: homer.mdl
    EXPECT_EQ(v.display.findWindow("mdlview: homer.mdl", 5s), v.window);
    EXPECT_TRUE(v.said("opened homer.mdl"));
    v.tap("bracketleft"); // broken again, refused; then a.mdl from homer.mdl's other side
    EXPECT_EQ(v.display.findWindow("mdlview: homer.mdl", 1s), v.window);
    v.quit();
}

} // namespace
