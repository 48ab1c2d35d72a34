// mdlview's window on a model whose picture is known (mdlview_known_model.h), driven by real key
// events under a virtual display: the skeleton's lines join each bone to its parent, the bone
// list marks the bone selected, the arrows wrap at both ends of the sequences, the overlay says
// the frame shown and P saves the picture under that frame, another model of the folder is framed
// afresh, and the overlay and the texture browser read on every background and window size (the
// text read back with the toolkit's own font, mdlview_text.h).
#include "mdlview_known_model.h"
#include "mdlview_session.h"
#include "mdlview_text.h"
#include "scratch.h"
#include "studio/records.h"
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using mdlviewtext::Ink;

Ink colour(int r, int g, int b, int tolerance = 3) {
    return [=](const std::uint8_t* p) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
               std::abs(p[2] - b) <= tolerance;
    };
}
// The window's colours: bones and joints of the skeleton, the selected bone, its y and z axes,
// the overlay's text.
const Ink boneYellow = colour(255, 217, 25), jointRed = colour(255, 64, 51),
          selectedMagenta = colour(255, 51, 255), axisGreen = colour(0, 255, 0, 0),
          axisBlue = colour(0, 0, 255, 0), white = colour(255, 255, 255, 0);

bool same(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Below the overlay's lines, left of the panels, above the status line.
constexpr int modelX = 200, modelY = 150, modelW = 470, modelH = 560;

long differing(const Picture& a, const Picture& b) {
    long n = 0;
    for (int y = modelY; y < modelY + modelH; ++y)
        for (int x = modelX; x < modelX + modelW; ++x) n += !same(a.at(x, y), b.at(x, y));
    return n;
}

struct Point {
    double x = 0, y = 0;
};
Point along(const Point& a, const Point& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
double distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Pixels of the ink within `radius` of a point.
long near(const Picture& p, const Point& at, double radius, const Ink& ink) {
    long n = 0;
    for (int y = int(at.y - radius); y <= int(at.y + radius); ++y)
        for (int x = int(at.x - radius); x <= int(at.x + radius); ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height &&
                std::hypot(x - at.x, y - at.y) <= radius && ink(p.at(x, y)))
                ++n;
    return n;
}

// Centres of the separate blobs of the ink in the picture (8-connected), largest first.
std::vector<Point> blobs(const Picture& p, const Ink& ink) {
    std::vector<int> seen(std::size_t(p.width) * std::size_t(p.height), 0);
    std::vector<std::pair<long, Point>> found;
    for (int y0 = 0; y0 < p.height; ++y0)
        for (int x0 = 0; x0 < p.width; ++x0) {
            if (seen[std::size_t(y0 * p.width + x0)] || !ink(p.at(x0, y0))) continue;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            seen[std::size_t(y0 * p.width + x0)] = 1;
            long count = 0;
            double sx = 0, sy = 0;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++count, sx += x, sy += y;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                        int& s = seen[std::size_t(ny * p.width + nx)];
                        if (s || !ink(p.at(nx, ny))) continue;
                        s = 1;
                        stack.push_back({nx, ny});
                    }
            }
            found.push_back({count, {sx / double(count), sy / double(count)}});
        }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<Point> centres;
    for (const auto& f : found) centres.push_back(f.second);
    return centres;
}

using mdlviewtest::Viewer;

struct KnownFolder {
    ScratchDir dir;
    explicit KnownFolder(const std::string& tag) : dir(tag) {
        EXPECT_TRUE(mdl::writeModelFiles(knownmodel::knownModel(), dir.file("known.mdl")));
    }
};

// The overlay's line n (0 the file name), read in white from the screenshot.
std::string overlayLine(const Picture& p, int n) {
    return mdlviewtext::readLine(p, 10, 25 + 15 * n, white);
}

TEST(MdlviewKnownWindow, SkeletonJoinsEachBoneToItsParentAndTheBoneListMarksTheSelectedBone) {
    KnownFolder folder("mdlview-known-skeleton");
    Viewer v(folder.dir.path().string(), "known.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();
    v.tap("space");
    v.tap("F1"); // from the front: the model's +y to the right, +z up
    v.tap("k");
    const Picture skeleton = v.shot("e2e-mdlview-known-skeleton");

    // Three joints: the root lowest, the arm straight above it, the hand to the arm's right, as
    // far from it as three quarters of the arm's height.
    std::vector<Point> joints = blobs(skeleton, jointRed);
    ASSERT_EQ(joints.size(), 3u);
    std::sort(joints.begin(), joints.end(), [](auto& a, auto& b) { return a.y > b.y; });
    const Point root = joints[0];
    const bool handFirst = joints[1].x > joints[2].x;
    const Point hand = handFirst ? joints[1] : joints[2], arm = handFirst ? joints[2] : joints[1];
    EXPECT_NEAR(arm.x, root.x, 2.0);
    EXPECT_NEAR(hand.y, arm.y, 2.0);
    const double unit = distance(root, arm) / 2; // pixels a model unit at the board
    EXPECT_GT(unit, 40.0);
    EXPECT_NEAR(distance(arm, hand), 1.5 * unit, 0.05 * unit);

    // Every bone with a parent: a line to that parent along its whole length; none from the hand
    // to the root.
    const struct {
        const char* bone;
        Point from, to;
    } lines[] = {{"arm", arm, root}, {"hand", hand, arm}};
    for (const auto& line : lines)
        for (double t = 0.2; t < 0.85; t += 0.15)
            EXPECT_GT(near(skeleton, along(line.from, line.to, t), 2.5, boneYellow), 0)
                << line.bone << " at " << t;
    for (double t = 0.3; t < 0.75; t += 0.2)
        EXPECT_EQ(near(skeleton, along(hand, root, t), 3.0, boneYellow), 0) << "hand to root";

    // The bone list with bone 0 selected; > twice selects the hand: its point, its line to the
    // arm and its axes (y to the right in green, z up in blue) are drawn on it, nothing on the arm
    // or on the arm's line to the root.
    v.tap("j");
    v.tap("greater");
    v.tap("greater");
    const Picture selected = v.shot("e2e-mdlview-known-hand-selected");
    // The selected joint's square point reaches below and left of it, where no line runs.
    auto corner = [](const Point& p) { return Point{p.x - 4, p.y + 4}; };
    EXPECT_GT(near(selected, corner(hand), 1.0, selectedMagenta), 0) << "the hand's point";
    EXPECT_GT(near(selected, along(hand, arm, 0.5), 2.5, selectedMagenta), 0) << "its line";
    EXPECT_EQ(near(selected, along(arm, root, 0.5), 4.0, selectedMagenta), 0) << "the arm's line";
    EXPECT_EQ(near(selected, corner(arm), 1.0, selectedMagenta), 0) << "the arm's point";
    for (const auto& [name, axis] : {std::pair{"y", axisGreen}, std::pair{"z", axisBlue}}) {
        EXPECT_GT(near(selected, hand, 0.6 * unit, axis), 10) << name << " axis on the hand";
        EXPECT_EQ(near(selected, arm, 0.3 * unit, axis), 0) << name << " axis on the arm";
    }
    v.quit();
}

// Right from the last sequence is the first again and Left from the first the last, each a pose
// of its own.
TEST(MdlviewKnownWindow, ArrowsWrapAtBothEndsOfTheSequences) {
    KnownFolder folder("mdlview-known-arrows");
    Viewer v(folder.dir.path().string(), "known.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();
    v.tap("space");
    v.tap("F1");
    std::vector<Picture> poses{v.shot("e2e-mdlview-known-still")};
    v.tap("Right");
    poses.push_back(v.shot("e2e-mdlview-known-slide"));
    v.tap("Right");
    poses.push_back(v.shot("e2e-mdlview-known-rise"));
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = a + 1; b < 3; ++b)
            ASSERT_GT(differing(poses[a], poses[b]), 500) << a << " " << b;
    v.tap("Right");
    const Picture wrapped = v.shot("e2e-mdlview-known-right-past-the-last");
    EXPECT_EQ(differing(wrapped, poses[knownmodel::still]), 0) << "Right on the last";
    EXPECT_EQ(overlayLine(wrapped, 1), "sequence 0 (0-2): still");
    v.tap("Left");
    const Picture back = v.shot("e2e-mdlview-known-left-past-the-first");
    EXPECT_EQ(differing(back, poses[knownmodel::rise]), 0) << "Left on the first";
    EXPECT_EQ(overlayLine(back, 1), "sequence 2 (0-2): rise");
    v.quit();
}

// The frame line of the overlay as stepped and as paused while playing, and P's file named after
// the frame the overlay shows.
TEST(MdlviewKnownWindow, OverlaySaysTheFrameShownAndPSavesItUnderThatFrame) {
    KnownFolder folder("mdlview-known-frames");
    Viewer v(folder.dir.path().string(), "known.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();
    v.tap("space");
    v.tap("Right"); // slide, four stored frames, from frame 0
    auto frameLine = [&](const std::string& name) {
        const std::string line = overlayLine(v.shot(name), 2);
        return line.substr(0, line.find(" at "));
    };
    EXPECT_EQ(frameLine("e2e-mdlview-known-frame-0"), "frame 0.0 / 4");
    const struct {
        const char* key;
        const char* shows;
    } steps[] = {{"period", "frame 1.0 / 4"}, {"period", "frame 2.0 / 4"},
                 {"period", "frame 3.0 / 4"}, {"period", "frame 0.0 / 4"},
                 {"comma", "frame 3.0 / 4"},  {"comma", "frame 2.0 / 4"}};
    for (const auto& step : steps) {
        v.tap(step.key);
        EXPECT_EQ(frameLine("e2e-mdlview-known-step-" + std::to_string(&step - steps)), step.shows)
            << step.key;
    }
    v.tap("p");
    EXPECT_TRUE(v.said("screenshot known-slide-2.png\n")) << v.child->output();
    EXPECT_TRUE(fs::exists(folder.dir.path() / "known-slide-2.png"));

    // Played and paused anywhere: the name says the frame the overlay shows ("1" for "1.0").
    for (const auto wait : {130ms, 270ms, 410ms}) {
        v.display.keyTap(v.window, "space");
        std::this_thread::sleep_for(wait);
        v.tap("space");
        const std::string line = frameLine("e2e-mdlview-known-paused");
        ASSERT_EQ(line.rfind("frame ", 0), 0u) << line;
        std::string frame = line.substr(6, line.find(' ', 6) - 6);
        if (frame.size() > 2 && frame.substr(frame.size() - 2) == ".0")
            frame.resize(frame.size() - 2);
        v.tap("p");
        EXPECT_TRUE(v.said("screenshot known-slide-" + frame + ".png\n")) << line << "\n"
                                                                          << v.child->output();
    }
    v.quit();
}

// ] opens the next model of the folder framed for itself: the same model ten times as large
// looks as the first did; [ goes back to the first, framed for it again.
TEST(MdlviewKnownWindow, AnotherModelOfTheFolderIsFramedAfresh) {
    ScratchDir dir("mdlview-known-folder");
    ASSERT_TRUE(mdl::writeModelFiles(knownmodel::knownModel(), dir.file("a.mdl")));
    ASSERT_TRUE(mdl::writeModelFiles(knownmodel::knownModel(10.0f), dir.file("b.mdl")));
    Viewer v(dir.path().string(), "a.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();
    v.tap("space");
    const Picture small = v.shot("e2e-mdlview-known-a");
    v.tap("bracketright");
    ASSERT_EQ(v.display.findWindow("mdlview: b.mdl", 5s), v.window) << v.child->output();
    std::this_thread::sleep_for(200ms);
    const Picture large = v.shot("e2e-mdlview-known-b");
    EXPECT_LT(differing(small, large), modelW * modelH / 200);
    v.tap("bracketleft");
    ASSERT_EQ(v.display.findWindow("mdlview: a.mdl", 5s), v.window);
    std::this_thread::sleep_for(200ms);
    EXPECT_LT(differing(small, v.shot("e2e-mdlview-known-a-again")), modelW * modelH / 200);
    v.quit();
}

// The overlay's text on the grey and the white background at three window sizes: read back
// whole, and every pixel of its glyphs bordered by dark pixels only, so it stands out wherever
// it lies.
TEST(MdlviewKnownWindow, OverlayReadsOnTheLightBackgroundsAtLargeAndSmallWindowSizes) {
    KnownFolder folder("mdlview-known-legible");
    Viewer v(folder.dir.path().string(), "known.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();
    v.tap("d");
    v.tap("d"); // grey
    for (const char* background : {"grey", "white"}) {
        for (const auto& [w, h] : {std::pair{1024, 768}, {400, 300}, {200, 150}}) {
            v.display.resize(v.window, w, h);
            std::this_thread::sleep_for(300ms);
            const std::string what =
                std::string(background) + " " + std::to_string(w) + "x" + std::to_string(h);
            const Picture p = v.shot("e2e-mdlview-known-overlay-" + std::string(background) + "-" +
                                     std::to_string(w));
            EXPECT_EQ(overlayLine(p, 0), "known.mdl") << what;
            EXPECT_EQ(overlayLine(p, 1).rfind("sequence 0 (0-2)", 0), 0u) << what;
            if (std::string(background) == "white") continue; // white is the backdrop there
            long glyph = 0, bare = 0;
            for (int y = 1; y + 1 < p.height; ++y)
                for (int x = 1; x + 1 < p.width; ++x) {
                    if (!white(p.at(x, y))) continue;
                    ++glyph;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const std::uint8_t* n = p.at(x + dx, y + dy);
                            bare += !white(n) && std::max({n[0], n[1], n[2]}) >= 100;
                        }
                }
            EXPECT_GT(glyph, 100) << what;
            EXPECT_EQ(bare, 0) << what << ": light pixels beside the text";
        }
        v.display.resize(v.window, 1024, 768);
        v.tap("d"); // white
    }
    v.quit();
}

// The texture browser of the default character: every texture's name and size under its picture,
// whole, in the label colour.
TEST(MdlviewKnownWindow, TextureBrowserLabelsAreWhole) {
    ScratchDir dir("mdlview-browser", ScratchDir::Contents::runFolder);
    const Bytes file = readBytes(dir.file("homerT.mdl"));
    ASSERT_GT(file.size(), sizeof(ModelHeader));
    const auto* header = recordAt<ModelHeader>(file.data(), 0);
    ASSERT_GT(header->textureCount, 4);
    Viewer v(dir.path().string(), "homer.mdl");
    ASSERT_NE(v.window, 0u) << v.child->errorOutput();
    v.tap("space");
    v.tap("t");
    const Picture browser = v.shot("e2e-mdlview-texture-browser");
    const Ink label = colour(229, 229, 153, 2);
    for (int i = 0; i < header->textureCount; ++i) {
        const auto* t = recordAt<TextureRecord>(file.data(), header->textureOffset, i);
        const std::string name(t->name, strnlen(t->name, sizeof t->name));
        std::string size = std::to_string(t->width) + "x" + std::to_string(t->height);
        if (t->textureFlags & textureChrome) size += " chrome";
        if (t->textureFlags & textureFlatShade) size += " flat";
        EXPECT_TRUE(mdlviewtext::findText(browser, name, label)) << name;
        EXPECT_TRUE(mdlviewtext::findText(browser, size, label)) << name << ": " << size;
    }
    v.quit();
}

} // namespace
