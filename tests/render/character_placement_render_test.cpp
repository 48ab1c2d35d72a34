// The avatar block's placement, seen from straight above: a model whose only mark lies ahead of it
// (along model +x) shows that mark along the walking direction of the heading: heading 0 along +x,
// growing headings turning towards -z.
#include "../unit/studio_draw_fixtures.h"
#include "gl_window.h"
#include "studio/tick_clock.h"
#include "walker/avatar.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace studiofixture;

constexpr int size = 200; // pixels for 2 world units: 100 per unit

// One flat quad from 40 to 100 model units ahead, 20 wide: 0.2 to 0.5 world units at the avatar's
// scale.
mdl::ModelDesc markAheadModel() {
    mdl::ModelDesc model = chainModel(1);
    mdl::SubModelDesc mark;
    mark.name = "mark";
    mark.vertices = {{40, -10, 0}, {100, -10, 0}, {40, 10, 0}, {100, 10, 0}};
    mark.vertexBones = {0, 0, 0, 0};
    mdl::MeshDesc mesh;
    mesh.normals = {{0, 0, 1}};
    mesh.normalBones = {0};
    mesh.commands = {{false, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}}};
    mark.meshes = {mesh};
    model.bodyParts = {{"body", 1, {mark}}};
    return model;
}

std::uint32_t fixedTick() {
    return 1000;
}

TEST(CharacterPlacement, TheModelFacesAlongTheHeading) {
    if (!testsupport::openGlWindow(size, size)) GTEST_SKIP() << "no virtual display";
    setTickSource(fixedTick);
    auto model = load(markAheadModel(), uploadModelTexture);
    ASSERT_TRUE(model);
    struct Case {
        double headingDeg;
        int dx, dy; // where the mark must show from the centre, screen y down (world -z up)
    };
    const Case cases[] = {{0, 1, 0}, {90, 0, -1}, {180, -1, 0}, {-90, 0, 1}, {450, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.headingDeg);
        glViewport(0, 0, size, size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 5, 0, 0, 0, 0, 0, 0, -1); // world +x right, -z up
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        PlayerState pl;
        pl.position = {0, 0.2f, 0};
        pl.heading = float(c.headingDeg * std::numbers::pi / 180.0);
        drawAvatar(model->instance, pl);
        const testsupport::Picture px = testsupport::readBackBuffer();
        // Share of drawn pixels 25..45 px from the centre in a direction, within 4 px either side
        // of it (the mark is 5 px wide each side).
        const auto markAt = [&](int dx, int dy) {
            int drawn = 0, all = 0;
            for (int along = 25; along < 45; ++along)
                for (int off = -4; off < 4; ++off, ++all) {
                    const std::uint8_t* p =
                        px.at(size / 2 + dx * along - dy * off, size / 2 + dy * along + dx * off);
                    drawn += p[0] + p[1] + p[2] > 60;
                }
            return double(drawn) / all;
        };
        EXPECT_EQ(markAt(c.dx, c.dy), 1.0) << "ahead";
        EXPECT_EQ(markAt(-c.dx, -c.dy), 0.0) << "behind";
        EXPECT_EQ(markAt(c.dy, c.dx), 0.0) << "one side";
        EXPECT_EQ(markAt(-c.dy, -c.dx), 0.0) << "the other side";
    }
    setTickSource(nullptr);
}

} // namespace
