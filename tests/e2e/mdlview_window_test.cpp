// mdlview's window under a virtual display, driven by real key events: the keys change what is
// drawn and what the overlay says, Esc quits with status 0, a refused model and a wrong command
// line give their lines and statuses.
#include "scratch.h"
#include "studio/records.h"
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

const std::string tool = QUORVEL_BIN_DIR "/mdlview";

bool same(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

long differing(const Picture& a, const Picture& b, int x0, int y0, int w, int h) {
    return a.count(x0, y0, w, h, [&](const std::uint8_t* p) {
        const std::size_t at = std::size_t(p - a.rgb.data());
        return !same(p, b.rgb.data() + at);
    });
}

// The overlay's second line names the sequence; the model stands in the middle of the window.
constexpr int lineX = 0, lineY = 20, lineW = 400, lineH = 22;
constexpr int modelX = 250, modelY = 150, modelW = 524, modelH = 600;

struct Viewer {
    VirtualDisplay display{1280, 1024};
    std::unique_ptr<ChildProcess> child;
    unsigned long window = 0;

    explicit Viewer(const std::string& model = "homer.mdl") {
        child = std::make_unique<ChildProcess>(std::vector<std::string>{tool, model},
                                               QUORVEL_RUN_DIR, display.env());
    }
    void tap(const std::string& key) const {
        display.keyTap(window, key);
        std::this_thread::sleep_for(400ms); // a few frames at about 60 a second
    }
    Picture shot(const std::string& name) const { return display.shot(window, name); }
};

TEST(MdlviewWindow, KeysChangePoseOverlaySkinAndSkeletonAndEscQuitsWithZero) {
    Viewer v;
    ASSERT_TRUE(v.display.ok());
    v.window = v.display.findWindow("mdlview: homer.mdl");
    ASSERT_NE(v.window, 0u) << v.child->output() << v.child->errorOutput();
    const auto g = v.display.geometry(v.window);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);

    v.tap("space"); // pause, so only the keys change the picture
    const Picture paused = v.shot("e2e-mdlview-paused");
    const Picture stillPaused = v.shot("e2e-mdlview-still-paused");
    ASSERT_GT(paused.width, 0);
    EXPECT_EQ(differing(paused, stillPaused, modelX, modelY, modelW, modelH), 0) << "paused";

    // The next sequence (restarting at frame 0, still paused): another pose, another line.
    v.tap("Right");
    v.tap("Right");
    v.tap("Right");
    const Picture walk = v.shot("e2e-mdlview-sequence-3");
    EXPECT_GT(differing(paused, walk, modelX, modelY, modelW, modelH), 1000) << "pose";
    EXPECT_GT(differing(paused, walk, lineX, lineY, lineW, lineH), 50) << "sequence line";
    v.tap("Left");
    const Picture back = v.shot("e2e-mdlview-sequence-2");
    EXPECT_GT(differing(walk, back, lineX, lineY, lineW, lineH), 50) << "previous sequence";

    // The next skin: the same silhouette in other colours.
    const Picture before = v.shot("e2e-mdlview-skin-0");
    v.tap("s");
    const Picture skinned = v.shot("e2e-mdlview-skin-1");
    const std::uint8_t* background = before.at(1000, 380);
    long silhouetteChanged = 0, coloursChanged = 0;
    for (int y = modelY; y < modelY + modelH; ++y)
        for (int x = modelX; x < modelX + modelW; ++x) {
            const bool was = !same(before.at(x, y), background),
                       is = !same(skinned.at(x, y), background);
            silhouetteChanged += was != is;
            coloursChanged += was && is && !same(before.at(x, y), skinned.at(x, y));
        }
    EXPECT_GT(coloursChanged, 3000);
    EXPECT_LT(silhouetteChanged, coloursChanged / 20);

    // K: the skeleton's yellow bones and red joints over the mesh.
    auto bone = [](const std::uint8_t* p) { return p[0] > 230 && p[1] > 190 && p[2] < 60; };
    const long bonesBefore = skinned.count(modelX, modelY, modelW, modelH, bone);
    v.tap("k");
    const Picture skeleton = v.shot("e2e-mdlview-skeleton");
    EXPECT_GT(skeleton.count(modelX, modelY, modelW, modelH, bone), bonesBefore + 300);

    v.display.keyTap(v.window, "Escape");
    const ExitResult r = v.child->wait(10s);
    ASSERT_FALSE(r.timedOut);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
}

TEST(MdlviewWindow, RefusedModelGivesTheLoadersLineAndStatusOne) {
    ScratchDir dir("mdlview-window-refused", ScratchDir::Contents::runFolder);
    editFile(dir.file("homer.mdl"),
             [](Bytes& b) { recordAt<ModelHeader>(b.data(), 0)->boneCount = maxBones + 1; });
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    for (const auto& [file, line] : {std::pair{dir.file("homer.mdl"), "homer.mdl: invalid model:"},
                                     std::pair{dir.file("missing.mdl"), "unable to open"}}) {
        ChildProcess child({tool, file}, "", display.env());
        const ExitResult r = child.wait(20s);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(child.output().find(line), std::string::npos) << child.output();
    }
}

TEST(MdlviewWindow, WrongCommandLinesGiveUsageAndStatusTwo) {
    // No model at all is a wrong command line too: there is no default file to try.
    for (const std::vector<std::string>& args : {std::vector<std::string>{tool},
                                                 {tool, "a.mdl", "b.mdl"},
                                                 {tool, "--bogus"},
                                                 {tool, "--sequence", "walk"},
                                                 {tool, "--shot"}}) {
        ChildProcess child(args, QUORVEL_RUN_DIR, {{"DISPLAY", ""}});
        const ExitResult r = child.wait(20s);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(child.errorOutput().find("usage: mdlview"), std::string::npos);
        EXPECT_EQ(child.output(), "") << args.back();
    }
}

} // namespace
