// The maze lists drawn from the start camera: floor below, walls to the sides, black sky above.
#include "gl_window.h"
#include "walker/camera.h"
#include "walker/frame.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "world/maze_geometry.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

bool lit(const std::uint8_t* p) {
    return p[0] + p[1] + p[2] > 30;
}

class MazeRender : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testsupport::openGlWindow(320, 240)) GTEST_SKIP() << "no virtual display";
        rules = &mazerunRules;
        initWalkerState();
        setupLights();
        setupMaterial();
        GLuint names[2];
        glGenTextures(2, names);
        sceneTextures[1] = {names[0], names[1]};
        buildMazeLists(1);
    }
    testsupport::Picture drawAt(int width, int height) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        reshapePerspective(width, height);
        glLoadIdentity();
        placeCamera(camera, player);
        setupLights();
        glCallList(wallsList[1]);
        glCallList(floorList[1]);
        return testsupport::readBackBuffer();
    }
};

TEST_F(MazeRender, StartViewShowsFloorWallsAndSky) {
    const testsupport::Picture px = drawAt(320, 240);
    auto share = [&](int x0, int y0, int w, int h) { return px.fraction(x0, y0, w, h, lit); };
    EXPECT_GT(share(100, 200, 120, 40), 0.95) << "floor in front of the character";
    EXPECT_LT(share(0, 0, 320, 10), 0.05) << "nothing above the walls";
    EXPECT_GT(share(0, 90, 40, 60), 0.9) << "wall on the left";
    EXPECT_GT(share(280, 90, 40, 60), 0.9) << "wall on the right";
}

TEST_F(MazeRender, ListsLeaveColourAndEnablesAsTheyWere) {
    glColor3f(0.1f, 0.2f, 0.3f);
    glEnable(GL_TEXTURE_2D);
    glCallList(wallsList[1]);
    glCallList(floorList[1]);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.1f);
    EXPECT_FLOAT_EQ(colour[2], 0.3f);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(floorList[1], wallsList[1] + 1);
}

TEST_F(MazeRender, ReshapeKeepsAspectAndSurvivesZeroHeight) {
    reshapePerspective(400, 100);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_NEAR(projection[5] / projection[0], 4.0f, 1e-4f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 100);
    reshapePerspective(400, 0);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (float v : projection) EXPECT_TRUE(std::isfinite(v));
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

} // namespace
