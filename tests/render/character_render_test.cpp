// The default character as the game draws it: written to disk, loaded by the real loader, placed
// with the avatar transform and drawn by the real renderer under the game's lights, from the front,
// the side, behind (the game's own camera) and above. Every sequence is drawn at several frames
// and must stay inside the box the figure can reach, without collapsing. The pictures are saved
// under the shots folder to be looked at.
#include "gl_window.h"
#include "scratch.h"

#include "studio/model_instance.h"
#include "studio/model_render.h"
#include "studio/tick_clock.h"
#include "tools/character/character.h"
#include "walker/avatar.h"
#include "walker/frame.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int width = 480, height = 360;
constexpr std::uint8_t backdrop[3] = {40, 46, 64};

std::uint32_t fixedTick() {
    return 5000;
}

struct View {
    const char* name;
    Vec3 eye, target, up;
};
// The game's camera stands one unit behind and above the player and looks at 0.5 above it.
const View behind{"behind", {-1.0f, 1.2f, 0.0f}, {0.0f, 0.7f, 0.0f}, {0, 1, 0}};
const View front{"front", {0.95f, 0.5f, 0.1f}, {0.0f, 0.4f, 0.0f}, {0, 1, 0}};
const View side{"side", {0.05f, 0.5f, 0.95f}, {0.0f, 0.4f, 0.0f}, {0, 1, 0}};
const View face{"face", {0.3f, 0.6f, 0.0f}, {0.0f, 0.6f, 0.0f}, {0, 1, 0}};
const View portrait{"portrait", {0.55f, 0.62f, 0.45f}, {0.0f, 0.45f, 0.0f}, {0, 1, 0}};
const View above{"above", {0.0f, 1.7f, 0.0f}, {0.0f, 0.2f, 0.0f}, {1, 0, 0}};
const View threeQuarter{"three_quarter", {0.95f, 0.75f, 0.8f}, {0.0f, 0.42f, 0.0f}, {0, 1, 0}};
// Sequences are looked at from the figure's right, a little from the front.
const View profile{"profile", {0.3f, 0.5f, 0.95f}, {0.0f, 0.4f, 0.0f}, {0, 1, 0}};

bool isFigure(const std::uint8_t* p) {
    return p[0] != backdrop[0] || p[1] != backdrop[1] || p[2] != backdrop[2];
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long pixels = 0;
    bool empty() const { return pixels == 0; }
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

Box figureBox(const testsupport::Picture& px) {
    Box b;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (isFigure(px.at(x, y))) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                ++b.pixels;
            }
    return b;
}

class CharacterRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!testsupport::openGlWindow(width, height)) return;
        // Every test runs in its own process, possibly at the same time as the others: each
        // writes and reads its own copy of the files.
        files = std::make_unique<testsupport::ScratchDir>("character-model");
        ASSERT_TRUE(writeDefaultCharacter(files->path().string()));
        rules = &mazerunRules;
        initWalkerState();
        setupMaterial();
        initModelInstance(files->file("homer.mdl").c_str(), model);
        setTickSource(fixedTick);
    }
    static void TearDownTestSuite() {
        setTickSource(nullptr);
        files.reset();
    }
    void SetUp() override {
        if (!testsupport::openGlWindow(width, height)) GTEST_SKIP() << "no virtual display";
        model.skinFamily = 0;
        model.bodyNumber = 0;
    }

    // Draws the figure at the player's start place with the game's lights and placement.
    static testsupport::Picture draw(const View& v, int sequence, float frame, bool floor = false) {
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60.0, double(width) / height, 0.1, 50.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z, v.up.x, v.up.y,
                  v.up.z);
        glClearColor(backdrop[0] / 255.0f, backdrop[1] / 255.0f, backdrop[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        setupLights();
        if (floor) {
            glDisable(GL_TEXTURE_2D);
            glColor3f(0.45f, 0.42f, 0.36f);
            glBegin(GL_QUADS);
            glNormal3f(0, 1, 0);
            glVertex3f(-3, 0, -3), glVertex3f(-3, 0, 3), glVertex3f(3, 0, 3), glVertex3f(3, 0, -3);
            glEnd();
        }
        glEnable(GL_TEXTURE_2D);
        glNormal3f(0, 1, 0); // what the floor list leaves current in the game
        model.selectSequence(sequence);
        model.frame = frame;
        model.setLastDrawTime(float(fixedTick()) / 1000.0f); // no time passes in the draw
        drawAvatar(model, player);
        return testsupport::readBackBuffer();
    }

    // The screen rectangle of a model-space box at the player's placement, in this view.
    static Box projectedBox(const View& v, Vec3 lo, Vec3 hi) {
        draw(v, 0, 0); // sets the matrices
        GLdouble mv[16], pr[16];
        GLint vp[4];
        glPushMatrix();
        glTranslatef(player.position.x, player.position.y, player.position.z);
        glRotatef(-90, 1, 0, 0);
        glScalef(avatarScale, avatarScale, avatarScale);
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glPopMatrix();
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp);
        Box b;
        for (int i = 0; i < 8; ++i) {
            GLdouble sx, sy, sz;
            gluProject(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, mv, pr, vp,
                       &sx, &sy, &sz);
            const int x = int(sx), y = height - 1 - int(sy);
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
        b.pixels = 1;
        return b;
    }

    static inline ModelInstance model;
    static inline std::unique_ptr<testsupport::ScratchDir> files;
};

int sequenceCount(const ModelInstance& m) {
    return m.header().sequenceCount;
}
int frameCount(const ModelInstance& m, int s) {
    return recordAt<SequenceRecord>(m.modelData, m.header().sequenceOffset, s)->frameCount;
}
std::string sequenceName(const ModelInstance& m, int s) {
    return recordAt<SequenceRecord>(m.modelData, m.header().sequenceOffset, s)->name;
}

// Several frames side by side, each the middle half of the picture.
struct Sheet {
    testsupport::Picture px;
    explicit Sheet(int count) {
        px.width = count * width / 2;
        px.height = height;
        px.rgb.assign(std::size_t(px.width) * std::size_t(px.height) * 3, 0);
    }
    void put(int slot, const testsupport::Picture& frame) {
        for (int y = 0; y < height; ++y)
            std::copy_n(
                frame.at(width / 4, y), width / 2 * 3,
                &px.rgb[(std::size_t(y) * std::size_t(px.width) + std::size_t(slot * width / 2)) *
                        3]);
    }
};

TEST_F(CharacterRender, StandsUprightAndWholeFromEverySide) {
    testsupport::savePicture(draw(face, 0, 0, true), "character_face");
    for (const View& v : {front, side, behind, threeQuarter}) {
        const Box b = figureBox(draw(v, 0, 0));
        SCOPED_TRACE(v.name);
        ASSERT_FALSE(b.empty());
        EXPECT_GT(b.x0, 2);
        EXPECT_GT(b.y0, 2);
        EXPECT_LT(b.x1, width - 3);
        EXPECT_LT(b.y1, height - 3);
        EXPECT_GT(b.h(), (v.name == behind.name ? 1.1 : 1.8) * b.w()) << "upright and slim";
        testsupport::savePicture(draw(v, 0, 0, true), std::string("character_") + v.name);
    }
    // The game's view: the figure stands in the middle, large enough to read.
    const Box game = figureBox(draw(behind, 0, 0));
    EXPECT_NEAR((game.x0 + game.x1) / 2.0, width / 2.0, 15.0);
    EXPECT_GT(game.h(), height / 3);
    // From above: the helmet's brim, the shoulders and the pack make a compact shape.
    const Box top = figureBox(draw(above, 0, 0));
    ASSERT_FALSE(top.empty());
    EXPECT_GT(top.h(), top.w() / 3);
    EXPECT_LT(top.h(), top.w() * 3);
    testsupport::savePicture(draw(above, 0, 0, true), "character_above");
}

TEST_F(CharacterRender, EverySequenceStaysWithinReachWithoutCollapsing) {
    const Box rest = figureBox(draw(profile, 0, 0));
    // Model-space reach of any pose: arms overhead, a jump, a step back, a kneel.
    const Box reach = projectedBox(profile, {-55, -50, -45}, {60, 50, 140});
    ASSERT_GE(sequenceCount(model), 21);
    for (int s = 0; s < sequenceCount(model); ++s) {
        const int frames = frameCount(model, s);
        const float samples[] = {0, (frames - 1) * 0.25f, (frames - 1) * 0.5f + 0.5f,
                                 (frames - 1) * 0.75f, std::max(0.0f, frames - 1.5f)};
        Sheet sheet(5);
        for (int k = 0; k < 5; ++k) {
            const testsupport::Picture px = draw(profile, s, samples[k]);
            sheet.put(k, px);
            const Box b = figureBox(px);
            SCOPED_TRACE(sequenceName(model, s) + " at frame " + std::to_string(samples[k]));
            ASSERT_FALSE(b.empty());
            EXPECT_GE(b.x0, reach.x0 - 2);
            EXPECT_LE(b.x1, reach.x1 + 2);
            EXPECT_GE(b.y0, reach.y0 - 2);
            EXPECT_LE(b.y1, reach.y1 + 2);
            EXPECT_GT(b.pixels, rest.pixels * 3 / 10) << "collapsed";
            EXPECT_GT(b.h(), rest.h() * 4 / 10) << "collapsed";
        }
        char name[64];
        std::snprintf(name, sizeof name, "character_seq%02d_%s", s, sequenceName(model, s).c_str());
        testsupport::savePicture(sheet.px, name);
    }
}

TEST_F(CharacterRender, SecondSkinAndBareHeadChangeTheLook) {
    const testsupport::Picture plain = draw(portrait, 0, 0);
    model.skinFamily = 1;
    const testsupport::Picture arctic = draw(portrait, 0, 0);
    model.skinFamily = 0;
    model.bodyNumber = 1;
    const testsupport::Picture bare = draw(portrait, 0, 0);
    testsupport::savePicture(arctic, "character_skin1");
    testsupport::savePicture(bare, "character_bare_head");
    const Box b = figureBox(plain);
    long recoloured = 0, headChanged = 0, bodyChanged = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            const std::uint8_t *p = plain.at(x, y), *q = arctic.at(x, y), *r = bare.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 40)
                ++recoloured;
            const bool differs =
                std::abs(p[0] - r[0]) + std::abs(p[1] - r[1]) + std::abs(p[2] - r[2]) > 40;
            (y < b.y0 + b.h() / 4 ? headChanged : bodyChanged) += differs;
        }
    EXPECT_GT(recoloured, b.pixels / 3) << "the second family recolours the clothes";
    EXPECT_GT(headChanged, 1500) << "the bare head shows hair instead of the helmet";
    EXPECT_LT(bodyChanged, headChanged / 4) << "only the head changes";
}

} // namespace
