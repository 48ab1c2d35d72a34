// GL submission only: every number comes from orbit_camera.h and model_survey.h.
#include "viewer/scene_draw.h"

#include "studio/model_render.h"
#include "walker/frame.h"
#include "walker/game_rules.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <malloc.h>

#include <cmath>

namespace viewer {

void prepareViewerContext() {
    // Mesa's software rasteriser allocates its bins afresh for every frame and frees them after
    // it. With the allocator's default trim threshold those megabytes go back to the system at
    // each free and come back as page faults at the next frame: a third of a frame's time with a
    // large model. Keeping up to 64 MiB of freed memory in the process ends that round trip.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    rules = &mazerunRules;
    initWalkerState();
    setupLights();
    setupMaterial();
}

void placeGrid(SceneSettings& settings, const Bounds& world) {
    settings.floorY = world.empty ? 0.0f : world.min.y;
    const Vec3 centre = world.empty ? Vec3{} : world.centre();
    settings.floorX = centre.x, settings.floorZ = centre.z;
    const float size = world.empty ? 1.0f : 2.0f * world.radius();
    const float rough = size / 10.0f;
    float step = std::pow(10.0f, std::floor(std::log10(rough > 0 ? rough : 1.0f)));
    if (rough / step >= 5)
        step *= 5;
    else if (rough / step >= 2)
        step *= 2;
    settings.gridStep = step;
}

namespace {

void drawGrid(const SceneSettings& s) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
    const int half = 12;
    // Lines on multiples of the step, the one nearest the model's rest position in the middle.
    const float cx = std::round(s.floorX / s.gridStep) * s.gridStep;
    const float cz = std::round(s.floorZ / s.gridStep) * s.gridStep;
    const float reach = half * s.gridStep;
    glBegin(GL_LINES);
    for (int i = -half; i <= half; ++i) {
        const float shade = i == 0 ? 0.55f : 0.34f;
        glColor3f(shade, shade, shade);
        glVertex3f(cx + i * s.gridStep, s.floorY, cz - reach);
        glVertex3f(cx + i * s.gridStep, s.floorY, cz + reach);
        glVertex3f(cx - reach, s.floorY, cz + i * s.gridStep);
        glVertex3f(cx + reach, s.floorY, cz + i * s.gridStep);
    }
    glEnd();
    glPopAttrib();
}

// Bones as lines from each joint to its parent, joints as points, over the mesh.
void drawSkeleton(const ModelInstance& instance) {
    const std::vector<Joint> joints = posedJoints(instance);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glPointSize(6.0f);
    glColor3f(1.0f, 0.85f, 0.1f);
    glBegin(GL_LINES);
    for (const Joint& j : joints) {
        if (j.parent < 0) continue;
        const Vec3& p = joints[std::size_t(j.parent)].position;
        glVertex3f(p.x, p.y, p.z);
        glVertex3f(j.position.x, j.position.y, j.position.z);
    }
    glEnd();
    glColor3f(1.0f, 0.25f, 0.2f);
    glBegin(GL_POINTS);
    for (const Joint& j : joints) glVertex3f(j.position.x, j.position.y, j.position.z);
    glEnd();
    glPopAttrib();
}

} // namespace

void drawStandingModel(ModelInstance& instance, const SceneSettings& settings, float scale) {
    glPushMatrix();
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f); // the model's +z becomes the world's up, as in the games
    glScalef(scale, scale, scale);
    if (settings.wireframe) {
        glPushAttrib(GL_POLYGON_BIT | GL_ENABLE_BIT);
        applyPolygonMode(GL_LINE);
    }
    drawModelInstanceAsPosed(instance);
    if (settings.wireframe) glPopAttrib();
    // boneTransforms still hold the pose just drawn.
    if (settings.skeleton) drawSkeleton(instance);
    glPopMatrix();
}

void drawScene(ModelInstance& instance, const OrbitCamera& camera, int width, int height,
               const SceneSettings& settings) {
    glClearColor(settings.background[0], settings.background[1], settings.background[2], 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const ClipPlanes clip = clipPlanes(camera);
    applyPerspective(width, height, camera.fovDegrees, clip.nearZ, clip.farZ);
    glLoadIdentity();
    const Vec3 eye = eyePosition(camera);
    gluLookAt(eye.x, eye.y, eye.z, camera.target.x, camera.target.y, camera.target.z, 0, 1, 0);
    setupLights(); // after the camera, so the light stays fixed in the world as in the games
    if (settings.grid) drawGrid(settings);
    drawStandingModel(instance, settings);
}

} // namespace viewer
