// mazerun's display callback; kept apart from frame.cpp because it draws the character, which the
// shared set-up routines do not need.
#include "walker/avatar.h"
#include "walker/camera.h"
#include "walker/frame.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "world/compass.h"
#include "world/maze_geometry.h"

#include <GL/freeglut.h>

void drawFrame() {
    const int view = 1;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The compass of the previous frame left its own viewport and projection behind.
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    reshapePerspective(width, height);
    glLoadIdentity();
    placeCamera(camera, player);
    setupLights();
    glCallList(wallsList[view]);
    glCallList(floorList[view]);
    if (!firstPerson) drawAvatar(avatar, player);
    drawCompass(width, height, camera.yaw, camera.pitch, rules->compass);
    glutSwapBuffers();
}
