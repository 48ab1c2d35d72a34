// Runs of exactly three vertices, a strip or a fan that is one triangle, drawn the way the games
// draw their character (renderModelInstance into a real GL context): each triangle covers its own
// pixels and no more, and the runs after it in the command stream still land where they belong.
#include "../unit/studio_draw_fixtures.h"
#include "gl_window.h"
#include "studio/model_render.h"
#include "studio/texture_upload.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

using namespace studiofixture;

// In the z = 0 plane, one model unit per pixel: a strip triangle on the left and a fan triangle
// in the middle (mesh 0), then in mesh 1 a strip triangle on the right and, above the three, a
// four-vertex strip (a quad) after them, all facing the light.
//
//        +-----------------+          quad: x -100 .. 100, y 60 .. 100
//        |                 |
//        +-----------------+
//     /\          /\          /\      triangles: apex at y 40, base at y -40,
//    /  \        /  \        /  \     each 80 wide, centred at x -100, 0 and 100
//   /____\      /____\      /____\   .
mdl::ModelDesc singleTrianglesModel() {
    mdl::ModelDesc model = chainModel(1);
    model.textures = {plainTexture("left"), plainTexture("right")};
    model.skinFamilies = {{0, 1}};
    mdl::SubModelDesc sub;
    sub.name = "triangles";
    for (float cx : {-100.0f, 0.0f, 100.0f}) {
        sub.vertices.push_back({cx - 40, -40, 0});
        sub.vertices.push_back({cx + 40, -40, 0});
        sub.vertices.push_back({cx, 40, 0});
    }
    for (float y : {60.0f, 100.0f})
        for (float x : {-100.0f, 100.0f}) sub.vertices.push_back({x, y, 0});
    sub.vertexBones.assign(sub.vertices.size(), 0);
    const auto corner = [](int vertex) { return mdl::CommandVertex{vertex, 0, 0, 0}; };
    mdl::MeshDesc first;
    first.skinSlot = 0;
    first.normals = {{0, 0, 1}};
    first.normalBones = {0};
    first.commands = {{false, {corner(0), corner(1), corner(2)}},
                      {true, {corner(3), corner(4), corner(5)}}};
    mdl::MeshDesc second;
    second.skinSlot = 1;
    second.normals = {{0, 0, 1}};
    second.normalBones = {0};
    second.commands = {{false, {corner(6), corner(7), corner(8)}},
                       {false, {corner(9), corner(10), corner(11), corner(12)}}};
    sub.meshes = {first, second};
    model.bodyParts = {{"body", 1, {sub}}};
    return model;
}

TEST(StudioSingleTriangles, StripsAndFansOfOneTriangleAreDrawnWithTheRunsAfterThem) {
    if (!testsupport::openGlWindow(320, 240)) GTEST_SKIP() << "no virtual display";
    auto model = load(singleTrianglesModel(), uploadModelTexture);
    ASSERT_TRUE(model);
    glViewport(0, 0, 320, 240);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-160, 160, -120, 120, -200, 200); // one unit per pixel, origin at the centre
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    renderModelInstance(model->instance);
    const testsupport::Picture picture = testsupport::readBackBuffer();
    testsupport::savePicture(picture, "studio_single_triangles");
    const auto lit = [&](int x, int y) { return picture.at(160 + x, 120 - y)[0] > 100; };

    struct Spot {
        const char* what;
        int x, y;
        bool covered;
    };
    const Spot spots[] = {
        // Inside each triangle, near its centre and near each corner.
        {"strip triangle, centre", -100, -13, true},
        {"strip triangle, lower left", -134, -36, true},
        {"strip triangle, lower right", -66, -36, true},
        {"strip triangle, apex", -100, 34, true},
        {"fan triangle, centre", 0, -13, true},
        {"fan triangle, lower left", -34, -36, true},
        {"fan triangle, lower right", 34, -36, true},
        {"fan triangle, apex", 0, 34, true},
        {"triangle of the second mesh, centre", 100, -13, true},
        {"triangle of the second mesh, apex", 100, 34, true},
        {"quad after it, left", -95, 80, true},
        {"quad after it, right", 95, 80, true},
        // Outside them: each run is one triangle, not a quad, and nothing lies between them.
        {"beside the strip triangle's apex", -130, 30, false},
        {"beside the fan triangle's apex", 30, 30, false},
        {"beside the last triangle's apex", 70, 30, false},
        {"between the triangles' bases", -50, -36, false},
        {"below the bases", 0, -50, false},
        {"between the triangles and the quad", 0, 50, false},
    };
    for (const Spot& spot : spots) EXPECT_EQ(lit(spot.x, spot.y), spot.covered) << spot.what;
}

} // namespace
