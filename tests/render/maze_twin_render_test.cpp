// The GL state the two programs' views leave, read back from a real context: the overview's fixed
// projection, light 0 of each program, the first-person eye each program's rules lift, and the
// heading arrow turned by the character's heading, not the camera's yaw.
#include "gl_window.h"
#include "mazetwin/overview_view.h"
#include "mazetwin/twin_rules.h"
#include "walker/camera.h"
#include "walker/frame.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int width = 320, height = 240;
constexpr double degree = std::numbers::pi / 180.0;

class TwinViewGl : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testsupport::openGlWindow(width, height)) GTEST_SKIP() << "no virtual display";
        rules = &twinRules;
        resetWalkerDefaults();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        firstPerson = 0;
        rules = nullptr;
    }
};

TEST_F(TwinViewGl, OverviewProjectionKeepsSixtyDegreesWhateverTheFieldOfView) {
    for (float fov : {20.0f, 60.0f, 130.0f}) {
        camera.fovDegrees = fov;
        reshapeOverview(400, 200);
        GLfloat p[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        EXPECT_NEAR(p[5], 1.0 / std::tan(30 * degree), 1e-5) << "fov " << fov;
        EXPECT_NEAR(p[0], p[5] / 2, 1e-5) << "aspect 2";
        // near 0.5, far 100
        EXPECT_NEAR(p[10], -(100.0 + 0.5) / (100.0 - 0.5), 1e-5);
        // The perspective view does follow the field of view.
        reshapePerspective(400, 200);
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        EXPECT_NEAR(p[5], 1.0 / std::tan(fov / 2 * degree), 1e-4) << "fov " << fov;
    }
}

TEST_F(TwinViewGl, EachProgramGivesLightZeroItsOwnPositionAndTheViewerModel) {
    struct Case {
        const GameRules* rules;
        GLfloat position[4];
    };
    const Case cases[] = {{&mazerunRules, {-5, 20, -5, 0}}, {&twinRules, {-5, 20, -8, 0}}};
    for (const Case& c : cases) {
        rules = c.rules;
        glLoadIdentity();
        setupLights();
        GLfloat got[4];
        glGetLightfv(GL_LIGHT0, GL_POSITION, got);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.position[i]) << i;
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
        // The lighting model follows L's toggle whenever the light is given.
        for (bool local : {false, true}) {
            localViewer = local;
            setupLights();
            GLint model = -1;
            glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &model);
            EXPECT_EQ(model, local ? 1 : 0);
        }
    }
}

// In first person the eye sits at the player's position lifted by the program's rise: 0.2 above
// it in mazetwin, none in mazerun. The view is placed there: the eye maps to the origin.
TEST_F(TwinViewGl, FirstPersonEyeRiseComesFromTheRules) {
    struct Case {
        const GameRules* rules;
        float eyeY;
    };
    const Case cases[] = {{&mazerunRules, 0.2f}, {&twinRules, 0.4f}};
    for (const Case& c : cases) {
        rules = c.rules;
        firstPerson = 1;
        player.position = {1.0f, 0.2f, -2.0f};
        glLoadIdentity();
        placeCamera(camera, player);
        EXPECT_FLOAT_EQ(camera.eye.y, c.eyeY);
        GLdouble modelview[16], projection[16], winX, winY, winZ;
        GLint viewport[4] = {0, 0, 2, 2};
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -1, 1);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        gluProject(1.0, c.eyeY, -2.0, modelview, projection, viewport, &winX, &winY, &winZ);
        EXPECT_NEAR(winX, 1.0, 1e-5);
        EXPECT_NEAR(winY, 1.0, 1e-5);
        EXPECT_NEAR(winZ, 0.5, 1e-5) << "the eye itself, at depth 0";
    }
}

bool reddish(const std::uint8_t* p) {
    return p[0] > 60 && p[1] < 30 && p[2] < 30;
}

// The arrow in the 60x60 lower-right square points along the heading (0: right, turning
// counter-clockwise), whatever the camera's yaw.
TEST_F(TwinViewGl, HeadingArrowFollowsTheHeadingNotTheYaw) {
    struct Case {
        double headingDeg, yawDeg;
        int tipX, tipY; // offset of the tip's region from the square's centre, screen y down
    };
    const Case cases[] = {
        {0, 0, 1, 0}, {90, 0, 0, -1}, {90, -90, 0, -1}, {180, 45, -1, 0}, {-90, 90, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.headingDeg << " yaw " << c.yawDeg);
        player.heading = float(c.headingDeg * degree);
        camera.yaw = float(c.yawDeg * degree);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawHeadingArrow(player, width);
        const testsupport::Picture px = testsupport::readBackBuffer();
        // Share of red in a band 9..11 px off the axis through the square's centre, 16..18 px
        // along it in direction (dx, dy): inside the arrow head's wing there (at least 11.5 px
        // wide), clear of the shaft (7.5 px each side) and of everything sideways.
        const auto wing = [&](int dx, int dy) {
            int red = 0, all = 0;
            for (int along = 16; along < 18; ++along)
                for (int off = 9; off < 11; ++off, ++all) {
                    const int x = width - 30 + dx * along - dy * off;
                    const int y = height - 30 + dy * along + dx * off;
                    red += reddish(px.at(x, y));
                }
            return double(red) / all;
        };
        EXPECT_EQ(wing(c.tipX, c.tipY), 1.0) << "the head where the heading points";
        EXPECT_EQ(wing(-c.tipX, -c.tipY), 0.0) << "only the thin shaft behind";
        EXPECT_EQ(wing(c.tipY, c.tipX), 0.0) << "nothing to one side";
        EXPECT_EQ(wing(-c.tipY, -c.tipX), 0.0) << "nor to the other";
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], width) << "the overview's full viewport is back";
    }
}

} // namespace
