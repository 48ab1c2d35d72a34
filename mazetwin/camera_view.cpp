// GL submission for the perspective subwindow.
#include "mazetwin/camera_view.h"

#include "mazetwin/twin_state.h"
#include "walker/avatar.h"
#include "walker/camera.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "world/compass.h"
#include "world/maze_geometry.h"

#include <GL/freeglut.h>

void drawPerspectiveFrame() {
    const int view = 1;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    placeCamera(camera, player);
    glCallList(wallsList[view]);
    glCallList(floorList[view]);
    if (!firstPerson) drawAvatar(viewAvatars[view], player);
    drawCompass(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), camera.yaw, camera.pitch,
                rules->compass);
    glutSwapBuffers();
}
