// The CPU half of drawing: submodel choice, skin rows, vertices in model space, per-normal colours
// and chrome coordinates, without a window.
#include "studio/lighting.h"
#include "studio/mesh_prepare.h"
#include "studio/pose.h"
#include "studio_draw_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace studiofixture;

const float pi = std::acos(-1.0f);

// Bone 0 at the origin; bone 1 at x 10, turned 90 degrees about z. Body part 0 has two submodels
// and divisor 1, body part 1 two submodels and divisor 2. Submodel 0 of part 0 has a plain mesh
// (slot 0) with normals up (bone 0) and along the bone's x (bone 1), and a chrome mesh (slot 1).
mdl::ModelDesc drawModelDesc() {
    mdl::ModelDesc model = chainModel(2);
    model.bones[1].defaultValue = {10, 0, 0, 0, 0, pi / 2};
    model.textures = {plainTexture("plain"), plainTexture("chrome", textureChrome),
                      plainTexture("flat", textureFlatShade)};
    model.skinFamilies = {{0, 1}, {2, 1}};

    mdl::SubModelDesc lit;
    lit.name = "lit";
    lit.vertices = {{1, 0, 0}, {0, 0, 5}, {0, 1, 0}};
    lit.vertexBones = {1, 0, 0};
    mdl::MeshDesc plain;
    plain.skinSlot = 0;
    plain.normals = {{0, 0, 1}, {1, 0, 0}};
    plain.normalBones = {0, 1};
    plain.commands = {run(0, 2)};
    mdl::MeshDesc chrome;
    chrome.skinSlot = 1;
    chrome.normals = {{0, 0, 1}};
    chrome.normalBones = {1};
    chrome.commands = {{false, {{0, 2, 5, 5}, {1, 2, 5, 5}, {2, 2, 5, 5}}}};
    lit.meshes = {plain, chrome};
    mdl::SubModelDesc other = lit;
    other.name = "other";

    model.bodyParts = {{"first", 1, {lit, other}}, {"second", 2, {lit, other}}};
    return model;
}

TEST(StudioDraw, SelectSubModelByBodyNumber) {
    auto loaded = load(drawModelDesc());
    ASSERT_TRUE(loaded);
    ModelInstance& instance = loaded->instance;
    struct Case {
        int bodyNumber, bodyPart;
        int expectedPart, expectedSubModel;
    } cases[] = {
        {0, 0, 0, 0},  {0, 1, 1, 0}, {3, 0, 0, 1}, {3, 1, 1, 1},
        {4, 1, 1, 0},  {5, 1, 1, 0}, {3, 2, 0, 1}, // a body part past the table picks part 0
        {3, -1, 0, 1},                             // and so does a negative one
        {-1, 0, 0, 0}, // a negative body number picks the first submodel
    };
    for (const Case& c : cases) {
        instance.bodyNumber = c.bodyNumber;
        selectSubModel(instance, c.bodyPart);
        EXPECT_EQ(instance.currentSubModel, &loaded->subModel(c.expectedPart, c.expectedSubModel))
            << "body number " << c.bodyNumber << ", part " << c.bodyPart;
    }
}

TEST(StudioDraw, PrepareTransformsVerticesAndColoursNormals) {
    auto loaded = load(drawModelDesc());
    ASSERT_TRUE(loaded);
    ModelInstance& instance = loaded->instance;
    setupBones(instance);
    setupLighting(instance);
    ++drawCounter;
    selectSubModel(instance, 0);
    for (ChromeCoord& c : chromeCoords) c = {-7, -7};
    prepareSubModel(instance);

    // Vertex 0 sits on the turned bone 1: (1, 0, 0) -> (0, 1, 0) + (10, 0, 0).
    const Vec3 expectedVertices[] = {{10, 1, 0}, {0, 0, 5}, {0, 1, 0}};
    for (int v = 0; v < 3; ++v) {
        EXPECT_NEAR(transformedVertices[v].x, expectedVertices[v].x, 1e-5f) << v;
        EXPECT_NEAR(transformedVertices[v].y, expectedVertices[v].y, 1e-5f) << v;
        EXPECT_NEAR(transformedVertices[v].z, expectedVertices[v].z, 1e-5f) << v;
    }
    // Up faces the light (224); bone 1's x axis lies across it (160); the chrome mesh is lit too.
    const float expectedLight[] = {224 / 255.0f, 160 / 255.0f, 224 / 255.0f};
    for (int n = 0; n < 3; ++n) {
        EXPECT_NEAR(normalColours[n].x, expectedLight[n], 1e-5f) << n;
        EXPECT_EQ(normalColours[n].y, normalColours[n].x);
        EXPECT_EQ(normalColours[n].z, normalColours[n].x);
    }
    // Only the chrome mesh's normal gets chrome coordinates.
    EXPECT_EQ(chromeCoords[0].s, -7);
    EXPECT_EQ(chromeCoords[1].s, -7);
    const ChromeCoord expected = chromeTexCoords(instance, 1, {0, 0, 1});
    EXPECT_EQ(chromeCoords[2].s, expected.s);
    EXPECT_EQ(chromeCoords[2].t, expected.t);
    EXPECT_EQ(expected.t, 64) << "the bone's chrome t axis is its own z axis here";
}

TEST(StudioDraw, SkinFamilyPicksTheTextureRow) {
    auto loaded = load(drawModelDesc());
    ASSERT_TRUE(loaded);
    ModelInstance& instance = loaded->instance;
    setupBones(instance);
    setupLighting(instance);
    // Row 1 puts the flat-shaded texture on slot 0; rows outside 1 .. count - 1 fall back to row 0.
    struct Case {
        int family;
        float light;
    } cases[] = {{0, 224 / 255.0f}, {1, 185.6f / 255.0f}, {2, 224 / 255.0f}, {-1, 224 / 255.0f}};
    for (const Case& c : cases) {
        instance.skinFamily = c.family;
        selectSubModel(instance, 0);
        prepareSubModel(instance);
        EXPECT_NEAR(normalColours[0].x, c.light, 1e-5f) << "family " << c.family;
    }
}

} // namespace
