// The studio model drawn into a real GL context: where its triangles land, their light colours,
// and the GL state drawModel and renderModelInstance leave behind.
#include "../unit/studio_draw_fixtures.h"
#include "gl_window.h"
#include "studio/lighting.h"
#include "studio/mesh_draw.h"
#include "studio/model_render.h"
#include "studio/texture_upload.h"
#include "studio/tick_clock.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace studiofixture;

// Three flat quads in the z = 0 plane, centred at x -85, 0 and 85, 80 units tall: the left one
// faces the light (224 of 255), the middle one faces away (32), the right one is flat-shaded (186).
mdl::ModelDesc quadsModel() {
    mdl::ModelDesc model = chainModel(1);
    model.textures = {plainTexture("plain"), plainTexture("flat", textureFlatShade)};
    model.skinFamilies = {{0, 1}};
    mdl::SubModelDesc quads;
    quads.name = "quads";
    for (float x0 : {-120.0f, -35.0f, 50.0f})
        for (float y : {-40.0f, 40.0f})
            for (float x : {x0, x0 + 70}) quads.vertices.push_back({x, y, 0});
    quads.vertexBones.assign(quads.vertices.size(), 0);
    mdl::MeshDesc lit;
    lit.skinSlot = 0;
    lit.normals = {{0, 0, 1}, {0, 0, -1}};
    lit.normalBones = {0, 0};
    lit.commands = {{false, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}},
                    {true, {{4, 1, 0, 0}, {5, 1, 0, 0}, {7, 1, 0, 0}, {6, 1, 0, 0}}}};
    mdl::MeshDesc flat;
    flat.skinSlot = 1;
    flat.normals = {{0, 0, 1}};
    flat.normalBones = {0};
    flat.commands = {{false, {{8, 2, 0, 0}, {9, 2, 0, 0}, {10, 2, 0, 0}, {11, 2, 0, 0}}}};
    quads.meshes = {lit, flat};
    model.bodyParts = {{"body", 1, {quads}}};
    mdl::SequenceDesc& still = model.sequences[0];
    still.framesPerSecond = 10;
    still.frameCount = 5;
    return model;
}

std::uint32_t fakeNow = 0;

class StudioDrawRender : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testsupport::openGlWindow(320, 240)) GTEST_SKIP() << "no virtual display";
        model = load(quadsModel(), uploadModelTexture);
        ASSERT_TRUE(model);
        glViewport(0, 0, 320, 240);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-160, 160, -120, 120, -200, 200); // one unit per pixel, origin at the centre
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { setTickSource(nullptr); }

    // Grey level at model-plane point (x, y), or -1 when the pixel is not grey.
    static int greyAt(const testsupport::Picture& px, int x, int y) {
        const std::uint8_t* p = px.at(160 + x, 120 - y);
        return (p[0] == p[1] && p[1] == p[2]) ? p[0] : -1;
    }
    std::unique_ptr<Loaded> model;
};

TEST_F(StudioDrawRender, TrianglesLandWhereThePlacementPutsThemInTheirLightColours) {
    drawModel(model->instance);
    const testsupport::Picture plain = testsupport::readBackBuffer();
    testsupport::savePicture(plain, "studio_draw_quads");
    EXPECT_NEAR(greyAt(plain, -85, 0), 224, 2);
    EXPECT_NEAR(greyAt(plain, 0, 0), 32, 2);
    // Each quad is covered only as the kind of run it is: the left one's strip (0, 1, 2, 3) drawn
    // as a fan would leave its right quarter empty, the middle one's fan (4, 5, 7, 6) drawn as a
    // strip its left quarter.
    EXPECT_NEAR(greyAt(plain, -60, 0), 224, 2);
    EXPECT_NEAR(greyAt(plain, -25, 0), 32, 2);
    EXPECT_NEAR(greyAt(plain, 85, 30), 186, 2);
    EXPECT_EQ(greyAt(plain, 0, 80), 0);
    EXPECT_EQ(greyAt(plain, -140, 0), 0);

    // Turned 180 degrees about y, then 90 about z, then lifted by 20: (x, y) -> (-y, -x + 20).
    // Turning in the other order would put the left quad below the centre instead of above.
    model->instance.placeOrigin = {0, 20, 0};
    model->instance.placeAngles[0] = 180;
    model->instance.placeAngles[1] = 90;
    glClear(GL_COLOR_BUFFER_BIT);
    drawModel(model->instance);
    const testsupport::Picture placed = testsupport::readBackBuffer();
    testsupport::savePicture(placed, "studio_draw_placed");
    EXPECT_NEAR(greyAt(placed, 0, 105), 224, 2); // left quad, now above
    EXPECT_NEAR(greyAt(placed, 0, 20), 32, 2);
    EXPECT_NEAR(greyAt(placed, 0, -65), 186, 2);
    EXPECT_EQ(greyAt(placed, -85, 0), 0);
    EXPECT_EQ(greyAt(placed, 60, 20), 0);
}

// One quad on a bone 10 units above the origin, all its normals tilted to (-0.5, -0.5, 0.707), with
// stored texel coordinates (16, 0) on a 64 x 1 texture: dark in its left half, bright in its right.
mdl::ModelDesc chromeQuadModel() {
    mdl::ModelDesc model = chainModel(1);
    model.bones[0].defaultValue = {0, 0, 10, 0, 0, 0};
    mdl::TextureDesc halves;
    halves.name = "halves";
    halves.flags = textureChrome;
    halves.width = 64;
    for (int s = 0; s < 64; ++s) halves.indices.push_back(s < 32 ? 0 : 1);
    halves.palette = {50, 50, 50, 250, 250, 250};
    model.textures = {halves};
    mdl::SubModelDesc quad;
    quad.name = "quad";
    quad.vertices = {{-40, -40, 0}, {40, -40, 0}, {-40, 40, 0}, {40, 40, 0}};
    quad.vertexBones = {0, 0, 0, 0};
    mdl::MeshDesc mesh;
    mesh.normals = {{-0.5f, -0.5f, 0.70710678f}};
    mesh.normalBones = {0};
    mesh.commands = {{false, {{0, 0, 16, 0}, {1, 0, 16, 0}, {2, 0, 16, 0}, {3, 0, 16, 0}}}};
    quad.meshes = {mesh};
    model.bodyParts = {{"body", 1, {quad}}};
    return model;
}

TEST_F(StudioDrawRender, ChromeMeshSamplesWhereItsNormalPointsNotItsStoredTexels) {
    auto chrome = load(chromeQuadModel(), uploadModelTexture);
    ASSERT_TRUE(chrome);
    drawModel(chrome->instance);
    // The normal faces the light (224 of 255) and its chrome s is (0.707 + 1) * 32 = 54 of 64.
    EXPECT_NEAR(greyAt(testsupport::readBackBuffer(), 0, 0), 224 * 250 / 255, 3);

    TextureRecord& texture = *recordAt<TextureRecord>(chrome->instance.textureData,
                                                      chrome->instance.header().textureOffset, 0);
    texture.textureFlags = 0; // the same mesh without chrome uses its stored (16, 0)
    glClear(GL_COLOR_BUFFER_BIT);
    drawModel(chrome->instance);
    EXPECT_NEAR(greyAt(testsupport::readBackBuffer(), 0, 0), 224 * 50 / 255, 3);
}

TEST_F(StudioDrawRender, NoBodyPartsDrawNothingButCountTheDraw) {
    auto empty = load(chainModel(1));
    ASSERT_TRUE(empty);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    const int before = drawCounter;
    drawModel(empty->instance);
    EXPECT_EQ(drawCounter, before + 1);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_BLEND) << "no GL call at all";
    const testsupport::Picture px = testsupport::readBackBuffer();
    for (int x : {-85, 0, 85}) EXPECT_EQ(greyAt(px, x, 0), 0);
}

TEST_F(StudioDrawRender, DrawModelLeavesReplaceModeAndTheCallersMatrix) {
    glTranslatef(3, -4, 5);
    glRotatef(30, 0, 1, 0);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    model->instance.placeOrigin = {7, 8, 9};
    model->instance.placeAngles[1] = 45;
    drawModel(model->instance);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_REPLACE);
}

TEST_F(StudioDrawRender, RenderSetsDepthStateAndRestoresTheScenes) {
    GLuint sceneTexture = 0;
    glGenTextures(1, &sceneTexture);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);

    renderModelInstance(model->instance);

    GLint func = 0, binding = 0, mode = 0;
    GLboolean mask = GL_FALSE;
    GLfloat colour[4], range[2];
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    glGetFloatv(GL_DEPTH_RANGE, range);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(func, GL_LEQUAL);
    EXPECT_EQ(mask, GL_TRUE);
    EXPECT_EQ(range[0], 0.0f);
    EXPECT_EQ(range[1], 1.0f); // 10 clamped by the GL
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(GLuint(binding), sceneTexture);
    EXPECT_EQ(mode, GL_DECAL);
    EXPECT_FLOAT_EQ(colour[0], 0.1f);
    EXPECT_FLOAT_EQ(colour[1], 0.2f);
    EXPECT_FLOAT_EQ(colour[2], 0.3f);
    EXPECT_FLOAT_EQ(colour[3], 0.4f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StudioDrawRender, RenderAdvancesTheFrameByTheTickClock) {
    setTickSource([] { return fakeNow; });
    ModelInstance& instance = model->instance;
    struct Step {
        std::uint32_t tick;
        float frame;
    } steps[] = {
        {123456, 1.0f}, // the first draw sees the whole count: capped at 0.1 s, 10 fps
        {123506, 1.5f}, // 50 ms later
        {128506, 2.5f}, // five seconds later: capped again
        {128606, 3.5f}, {128706, 0.5f}, // 4.5 wraps over the four steps of a five-frame sequence
    };
    for (const Step& s : steps) {
        fakeNow = s.tick;
        renderModelInstance(instance);
        EXPECT_NEAR(instance.frame, s.frame, 1e-3f) << "tick " << s.tick;
        EXPECT_FLOAT_EQ(instance.getLastDrawTime(), float(s.tick) / 1000.0f);
    }
}

} // namespace
