// GL submission for the overview subwindow; the numbers come from overview_geometry.h.
#include "mazetwin/overview_view.h"

#include "mazetwin/overview_geometry.h"
#include "mazetwin/twin_state.h"
#include "walker/avatar.h"
#include "walker/frame.h"
#include "world/corner_overlay.h"
#include "world/maze_geometry.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

void reshapeOverview(int width, int height) {
    applyPerspective(width, height, 60.0, 0.5, 100.0);
}

void placeOverviewCamera(CameraState& cam, const PlayerState& pl) {
    const Vec3 p = pl.position;
    // Only x and z: the cone is drawn at a fixed height over the character.
    cam.eye.x = p.x;
    cam.eye.z = p.z;
    gluLookAt(p.x, overviewEyeHeight(overviewClose != 0), p.z, p.x, p.y, p.z, 0.0, 0.0, -1.0);
}

void drawViewCone(const CameraState& cam) {
    const ViewCone cone = viewCone(
        windowAspect(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)), cam.fovDegrees);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth-tested so walls hide it, but it must not hide what is drawn after it.
    glDepthMask(GL_FALSE);
    glPushMatrix();
    glTranslatef(cam.eye.x, 0.4f, cam.eye.z);
    glColor4f(0.0f, 0.0f, 1.0f, 0.2f);
    glRotatef(toDegrees(cam.yaw), 0.0f, 1.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (const Vec3& v : cone.corners) glVertex3f(v.x, v.y, v.z);
    glEnd();
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void drawHeadingArrow(const PlayerState& pl, int windowWidth) {
    beginCornerOverlay(windowWidth, 10.0);
    glRotatef(toDegrees(pl.heading), 0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    glBegin(GL_TRIANGLE_FAN);
    for (const auto& v : headingArrowOutline) glVertex2f(v[0], v[1]);
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // The next frame does not set the projection; put the overview's back now.
    reshapeOverview(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
}

void drawOverviewFrame() {
    const int view = 0;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    placeOverviewCamera(camera, player);
    // Given after the camera every frame, so the light is fixed in the world and L shows at once.
    setupLights();
    glCallList(wallsList[view]);
    glCallList(floorList[view]);
    // The overview shows the character in first person too.
    drawAvatar(viewAvatars[view], player);
    drawViewCone(camera);
    drawHeadingArrow(player, glutGet(GLUT_WINDOW_WIDTH));
    glutSwapBuffers();
}
