// The viewer draws a model exactly as the games do: the default character at one sequence and
// frame, once through the viewer's scene and once through the game's start-up state, light and
// render call under the same camera, must give the same pixels. The game's avatar placement
// (position, heading, scale) is left out; both stand the model up the same way.
#include "gl_window.h"

#include "studio/model_instance.h"
#include "studio/model_render.h"
#include "studio/tick_clock.h"
#include "viewer/model_survey.h"
#include "viewer/orbit_camera.h"
#include "viewer/scene_draw.h"
#include "walker/frame.h"
#include "walker/game_rules.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

namespace {

using namespace testsupport;

constexpr int width = 320, height = 240;
constexpr std::uint32_t tick = 5000;

std::uint32_t fixedTick() {
    return tick;
}

long differing(const Picture& a, const Picture& b) {
    long n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3)
        n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return n;
}

TEST(ViewerRender, DrawsTheDefaultCharacterAsTheGameDoes) {
    ASSERT_TRUE(openGlWindow(width, height));
    // mazerun's start-up: fixed state, light, material.
    rules = &mazerunRules;
    initWalkerState();
    setupLights();
    setupMaterial();
    setTickSource(fixedTick);

    struct Pose {
        int sequence;
        float frame;
        int skin;
    };
    for (const Pose pose : {Pose{3, 7.5f, 0}, Pose{0, 0.0f, 1}, Pose{20, 4.25f, 0}}) {
        ModelInstance viewed, game;
        initModelInstance(QUORVEL_RUN_DIR "/homer.mdl", viewed);
        initModelInstance(QUORVEL_RUN_DIR "/homer.mdl", game);
        for (ModelInstance* m : {&viewed, &game}) {
            m->selectSequence(pose.sequence);
            m->frame = pose.frame;
            m->skinFamily = pose.skin;
        }
        // The game's render call advances by the time since the last draw: none here.
        game.setLastDrawTick(tick);
        viewed.setBlendValue(0, 0.0f);
        viewed.setBlendValue(1, 0.0f);

        const viewer::Bounds world = viewer::worldBounds(viewer::posedBounds(viewed));
        const viewer::OrbitCamera camera =
            viewer::frameBounds(world, 30.0f, 15.0f, float(width) / float(height));
        viewer::SceneSettings settings;
        settings.grid = false;
        settings.background[0] = settings.background[1] = settings.background[2] = 0.0f;

        // The viewer first, so that nothing it needs is left behind by the game's frame, and
        // inside an attribute push, so that nothing it leaves behind reaches the game's frame.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        viewer::drawScene(viewed, camera, width, height, settings);
        const Picture viewer = readBackBuffer();
        glPopAttrib();

        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const viewer::ClipPlanes clip = viewer::clipPlanes(camera);
        applyPerspective(width, height, camera.fovDegrees, clip.nearZ, clip.farZ);
        glLoadIdentity();
        const Vec3 eye = viewer::eyePosition(camera);
        gluLookAt(eye.x, eye.y, eye.z, camera.target.x, camera.target.y, camera.target.z, 0, 1, 0);
        setupLights();
        glPushMatrix();
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        renderModelInstance(game);
        glPopMatrix();
        const Picture games = readBackBuffer();
        EXPECT_FLOAT_EQ(game.frame, pose.frame);

        const std::string name = "render-viewer-sequence-" + std::to_string(pose.sequence);
        savePicture(viewer, name + "-viewer");
        savePicture(games, name + "-game");
        const long lit = games.count(0, 0, width, height,
                                     [](const std::uint8_t* p) { return p[0] + p[1] + p[2] > 0; });
        EXPECT_GT(lit, width * height / 20) << "the figure is in the picture";
        EXPECT_EQ(differing(viewer, games), 0) << name;
    }
    setTickSource(nullptr);
}

} // namespace
