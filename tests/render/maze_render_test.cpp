// The maze lists drawn from the start camera: floor below, walls to the sides, black sky above.
#include "gl_window.h"
#include "walker/camera.h"
#include "walker/frame.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "world/maze_geometry.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// One vertex as GL's feedback mode reports it (GL_3D_COLOR_TEXTURE, RGBA): window position, colour
// after lighting, texture coordinates.
struct FedVertex {
    float x, y, z;
    float colour[4];
    float tex[4];
};

// Records what `draw` sends, seen turned (so that no face lies edge-on) inside an orthographic
// volume of +-extent mapped onto a viewport of 2 x extent pixels, and turns the positions back into
// world units. Polygons come back as triangles, each with its vertices in the order given.
template <class Draw> std::vector<std::vector<FedVertex>> feedback(float extent, Draw draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glViewport(0, 0, GLsizei(2 * extent), GLsizei(2 * extent));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 1, 0, 0);
    glRotatef(40, 0, 1, 0);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<std::vector<FedVertex>> polygons;
    for (GLint i = 0; i < used;) {
        const auto token = GLint(buffer[std::size_t(i++)]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        const int n = int(buffer[std::size_t(i++)]);
        std::vector<FedVertex> polygon(static_cast<std::size_t>(n));
        for (FedVertex& v : polygon) {
            std::copy_n(&buffer[std::size_t(i)], 11, &v.x);
            i += 11;
            // Window position and depth back to eye coordinates, then through the inverse turn.
            const float eye[3] = {v.x - extent, v.y - extent, extent * (1.0f - 2.0f * v.z)};
            float* world = &v.x;
            for (int j = 0; j < 3; ++j)
                world[j] = m[j * 4 + 0] * eye[0] + m[j * 4 + 1] * eye[1] + m[j * 4 + 2] * eye[2];
        }
        polygons.push_back(polygon);
    }
    return polygons;
}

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

bool sameCorner(const FedVertex& a, const FedVertex& b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f &&
           std::abs(a.z - b.z) < 1e-3f;
}

// A quad P Q R S reaches feedback as the fan triangles P Q R and P R S, each possibly started at
// another of its vertices but in the same turning order: Q is the corner only the first has, and
// it is followed by R and then P; S is the corner only the second has.
std::array<FedVertex, 4> quadOf(const std::vector<FedVertex>& a, const std::vector<FedVertex>& b) {
    std::array<FedVertex, 4> quad{};
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(b.size(), 3u);
    if (a.size() != 3 || b.size() != 3) return quad;
    const auto onlyIn = [](const std::vector<FedVertex>& t, const std::vector<FedVertex>& other) {
        for (int i = 0; i < 3; ++i)
            if (!sameCorner(t[i], other[0]) && !sameCorner(t[i], other[1]) &&
                !sameCorner(t[i], other[2]))
                return i;
        return -1;
    };
    const int q = onlyIn(a, b), s = onlyIn(b, a);
    EXPECT_GE(q, 0);
    EXPECT_GE(s, 0);
    if (q < 0 || s < 0) return quad;
    quad = {a[std::size_t((q + 2) % 3)], a[std::size_t(q)], a[std::size_t((q + 1) % 3)],
            b[std::size_t(s)]};
    return quad;
}

// Lit only by three white lights along +x, +y, +z (then -x, -y, -z) with no ambient, a vertex's
// red, green and blue are the positive parts of its normal's components along those axes.
void lightAlongAxes(float sign) {
    const GLfloat none[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    for (int axis = 0; axis < 3; ++axis) {
        GLfloat colour[4] = {0, 0, 0, 1}, direction[4] = {0, 0, 0, 0};
        colour[axis] = 1;
        direction[axis] = sign;
        const GLenum light = GLenum(GL_LIGHT0 + axis);
        glEnable(light);
        glLightfv(light, GL_AMBIENT, none);
        glLightfv(light, GL_SPECULAR, none);
        glLightfv(light, GL_DIFFUSE, colour);
        glLightfv(light, GL_POSITION, direction);
    }
}

// The cube's faces in drawing order, their corners in order and their normals, and the atlas cell
// on each corner: (s0, t0), (s0, t0 + 1/4), (s0 + 1/4, t0 + 1/4), (s0 + 1/4, t0).
TEST_F(MazeRender, WallCubeFacesCornersNormalsAndAtlasCorners) {
    const Vec3 v[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                       {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                       {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    struct Face {
        int corners[4];
        Vec3 normal;
    };
    const Face faces[6] = {
        {{1, 0, 3, 2}, {0, 0, -1}}, {{2, 3, 7, 6}, {0, 1, 0}}, {{3, 0, 4, 7}, {-1, 0, 0}},
        {{6, 5, 1, 2}, {1, 0, 0}},  {{4, 5, 6, 7}, {0, 0, 1}}, {{5, 4, 0, 1}, {0, -1, 0}},
    };
    const float atlas[7][2] = {{0, 0},     {0, 0.25f},     {0, 0.5f},     {0, 0.75f},
                               {0.25f, 0}, {0.75f, 0.75f}, {0.75f, 0.75f}};
    const float corner[4][2] = {{0, 0}, {0, 0.25f}, {0.25f, 0.25f}, {0.25f, 0}};
    for (unsigned kind : {0u, 1u, 2u, 3u, 4u, 5u, 9u}) {
        const float* cell = atlas[kind > 5 ? 6 : kind];
        for (float sign : {1.0f, -1.0f}) {
            const auto triangles = feedback(2, [&] {
                lightAlongAxes(sign); // given under the turn, so fixed in world axes
                drawWallCube(kind, 0);
            });
            ASSERT_EQ(triangles.size(), 12u) << "six quads, two triangles each";
            for (int f = 0; f < 6; ++f) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " face " << f + 1);
                const auto quad =
                    quadOf(triangles[std::size_t(2 * f)], triangles[std::size_t(2 * f + 1)]);
                for (int k = 0; k < 4; ++k) {
                    const Vec3& want = v[faces[f].corners[k]];
                    EXPECT_NEAR(quad[k].x, want.x, 1e-3f) << "corner " << k;
                    EXPECT_NEAR(quad[k].y, want.y, 1e-3f) << "corner " << k;
                    EXPECT_NEAR(quad[k].z, want.z, 1e-3f) << "corner " << k;
                    EXPECT_FLOAT_EQ(quad[k].tex[0], cell[0] + corner[k][0]) << "corner " << k;
                    EXPECT_FLOAT_EQ(quad[k].tex[1], cell[1] + corner[k][1]) << "corner " << k;
                    const Vec3& n = faces[f].normal;
                    const float lit[3] = {std::max(0.0f, sign * n.x), std::max(0.0f, sign * n.y),
                                          std::max(0.0f, sign * n.z)};
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(quad[k].colour[c], lit[c], 1e-3f) << "corner " << k;
                }
            }
        }
    }
    for (int light = 0; light < 3; ++light) glDisable(GLenum(GL_LIGHT0 + light));
}

// 441 unit squares from -10 to 11 on x and z, each showing the whole floor picture, corner
// (i + 1, j + 1) first with texture (1, 1), then (0, 1), (0, 0), (1, 0).
TEST_F(MazeRender, FloorSquaresCoverMinusTenToElevenWithTheWholePicture) {
    glDisable(GL_LIGHTING);
    const auto triangles = feedback(20, [] { drawFloor(10.0f, 0); });
    ASSERT_EQ(triangles.size(), 2u * 441u);
    float low = 100, high = -100;
    for (std::size_t q = 0; q < 441; ++q) {
        const auto quad = quadOf(triangles[2 * q], triangles[2 * q + 1]);
        const float i = std::round(quad[1].x), j = std::round(quad[2].z); // (i, j + 1), (i, j)
        const float want[4][4] = {
            {i + 1, j + 1, 1, 1}, {i, j + 1, 0, 1}, {i, j, 0, 0}, {i + 1, j, 1, 0}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(quad[k].x, want[k][0], 1e-3f) << "square " << q << " corner " << k;
            EXPECT_NEAR(quad[k].y, 0.0f, 1e-3f);
            EXPECT_NEAR(quad[k].z, want[k][1], 1e-3f) << "square " << q << " corner " << k;
            EXPECT_EQ(quad[k].tex[0], want[k][2]) << "square " << q << " corner " << k;
            EXPECT_EQ(quad[k].tex[1], want[k][3]) << "square " << q << " corner " << k;
            low = std::min({low, quad[k].x, quad[k].z});
            high = std::max({high, quad[k].x, quad[k].z});
        }
    }
    EXPECT_NEAR(low, -10.0f, 1e-3f);
    EXPECT_NEAR(high, 11.0f, 1e-3f);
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

// The frame routine itself (the display callback) places the camera before it sets the light, so
// the light stays where the rules put it in the world whichever way the camera looks: its stored
// eye-space position is the camera's transform of the rules' position.
TEST_F(MazeRender, FrameSetsTheLightAfterPlacingTheCamera) {
    const int wasFirstPerson = firstPerson;
    firstPerson = 1; // no character to load
    for (const float yaw : {0.0f, 1.2f, -2.5f}) {
        SCOPED_TRACE(yaw);
        camera.yaw = yaw;
        drawFrame();
        GLfloat stored[4];
        glGetLightfv(GL_LIGHT0, GL_POSITION, stored);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        placeCamera(camera, player);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const GLfloat* world = rules->lightPosition;
        for (int row = 0; row < 4; ++row) {
            float expected = 0;
            for (int k = 0; k < 4; ++k) expected += m[k * 4 + row] * world[k];
            EXPECT_NEAR(stored[row], expected, 1e-4f * (1 + std::abs(expected))) << "row " << row;
        }
    }
    firstPerson = wasFirstPerson;
    camera.yaw = 0;
}
