// The compass overlay drawn over a grey window: where it sits, how the needle and labels turn, the
// label colour of each style, and the GL state it leaves behind.
#include "gl_window.h"
#include "world/compass.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace {

using Pixel = const std::uint8_t*;
using testsupport::Picture;
using testsupport::savePicture;

int reprojections = 0;
void countReprojection() {
    ++reprojections;
}

const CompassStyle runStyle{{1.0f, 1.0f, 1.0f}, 2.0f, false, true, nullptr};
const CompassStyle twinStyle{{1.0f, 0.4f, 0.4f}, 1.0f, true, false, countReprojection};

bool black(Pixel p) {
    return p[0] < 40 && p[1] < 40 && p[2] < 40;
}
bool lightRed(Pixel p) {
    return p[0] > 170 && p[1] < 150 && p[0] > p[1] + 50;
}
bool grey(Pixel p) {
    return p[0] == p[1] && p[1] == p[2] && p[0] > 120 && p[0] < 136;
}
bool darkened(Pixel p) {
    return p[0] > 90 && p[0] < 115;
} // 0.2 black over 0.5 grey
bool lightened(Pixel p) {
    return p[0] > 140 && p[0] < 165;
} // 0.2 white over 0.5 grey

class CompassRender : public ::testing::Test {
  protected:
    static constexpr int width = 320, height = 240;
    void SetUp() override {
        if (!testsupport::openGlWindow(width, height)) GTEST_SKIP() << "no virtual display";
    }
    // A grey frame with lighting and depth on as the scene leaves them, then the overlay for a
    // window `drawWidth` wide.
    Picture draw(float yaw, float pitch, const CompassStyle& style, int drawWidth = width) {
        glViewport(0, 0, width, height);
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_COLOR_MATERIAL);
        glColor3f(0.3f, 0.6f, 0.9f);
        drawCompass(drawWidth, height, yaw, pitch, style);
        return testsupport::readBackBuffer();
    }
    // Top-left pixel of a box of half-size r around overlay point (ox, oy) of a square whose
    // lower-right corner is the window's.
    static int px(int squareLeft, double ox) { return squareLeft + 30 + int(ox); }
    static int py(double oy) { return height - 30 - int(oy); }
};

TEST_F(CompassRender, SitsInTheLowerRightSquareOnly) {
    for (int drawWidth : {width, 200}) {
        const Picture p = draw(0, 0, runStyle, drawWidth);
        const int left = drawWidth - 60;
        SCOPED_TRACE(testing::Message() << "window width " << drawWidth);
        int touched = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= left && x < drawWidth && y >= height - 60;
                if (!inside) {
                    EXPECT_TRUE(grey(p.at(x, y))) << x << "," << y;
                }
                if (inside && !grey(p.at(x, y))) ++touched;
            }
        EXPECT_GT(touched, 150) << "needle and labels inside the square";
    }
}

TEST_F(CompassRender, NeedleAndLabelsTurnWithTheView) {
    const int left = width - 60;
    struct Case {
        const char* what;
        float yaw, pitch;
        double nx, ny; // overlay position of "N" and of the dark tip's direction
    };
    const double quarter = std::numbers::pi / 2;
    const Case cases[] = {
        {"yaw 0: N to the right", 0, 0, 1, 0},
        {"turned left by 90 degrees: N at the top", float(quarter), 0, 0, 1},
        {"looking down 45 degrees turns the needle too", 0, float(-quarter / 2), 0.7071, -0.7071},
    };
    for (const Case& c : cases) {
        const Picture p = draw(c.yaw, c.pitch, runStyle);
        savePicture(p, "render-compass-" + std::to_string(&c - cases));
        SCOPED_TRACE(c.what);
        // "N" 20 units out along the needle, "S" opposite; boxes of 12 x 12 pixels.
        EXPECT_GT(p.count(px(left, 20 * c.nx) - 6, py(20 * c.ny) - 6, 12, 12, black), 8);
        EXPECT_GT(p.count(px(left, -20 * c.nx) - 6, py(-20 * c.ny) - 6, 12, 12, black), 8);
        // The dark half points to "N", the light half to "S" (sampled 8 units out, 2 wide).
        EXPECT_GT(p.count(px(left, 8 * c.nx) - 1, py(8 * c.ny) - 1, 3, 3, darkened), 5);
        EXPECT_GT(p.count(px(left, -8 * c.nx) - 1, py(-8 * c.ny) - 1, 3, 3, lightened), 5);
    }
}

TEST_F(CompassRender, LabelColourAndLeftStatePerStyle) {
    const int left = width - 60;
    reprojections = 0;
    Picture p = draw(0, 0, runStyle);
    EXPECT_EQ(p.count(left, 0, 60, 240, lightRed), 0);
    EXPECT_EQ(reprojections, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], left) << "mazerun's overlay leaves its viewport for the next frame";
    GLfloat lineWidth = 0;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 2.0f);

    p = draw(0, 0, twinStyle);
    savePicture(p, "render-compass-twin");
    EXPECT_GT(p.count(px(left, 20) - 6, py(0) - 6, 12, 12, lightRed), 8) << "light red N";
    EXPECT_EQ(p.count(left, 180, 60, 60, black), 0) << "no black labels in mazetwin's style";
    EXPECT_EQ(reprojections, 1);
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f);

    for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_COLOR_MATERIAL})
        EXPECT_TRUE(glIsEnabled(cap)) << "re-enabled: " << cap;
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(CompassRender, StrokeTextTakesTheCallersColourUnlessBlack) {
    for (bool setBlack : {true, false}) {
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-160, 160, -120, 120, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(0.0f, 1.0f, 0.0f);
        drawStrokeText("WW", 0.0, 0.0, 0.0, 0.5, setBlack);
        const Picture p = testsupport::readBackBuffer();
        auto green = [](Pixel q) { return q[1] > 200 && q[0] < 60; };
        // Centred on (0, 0): the ink spreads evenly to both sides and straddles y = 0.
        const int leftInk = p.count(100, 90, 60, 60, setBlack ? black : green);
        const int rightInk = p.count(160, 90, 60, 60, setBlack ? black : green);
        SCOPED_TRACE(setBlack ? "black" : "caller's colour");
        EXPECT_GT(leftInk, 30);
        EXPECT_NEAR(double(leftInk) / rightInk, 1.0, 0.25);
        EXPECT_GT(p.count(100, 90, 120, 30, setBlack ? black : green), 10) << "above the centre";
        EXPECT_GT(p.count(100, 120, 120, 30, setBlack ? black : green), 10) << "below the centre";
        EXPECT_EQ(p.count(0, 0, width, height, setBlack ? green : black), 0);
    }
}

} // namespace
