// The frame of a perspective view of the maze, shared by both programs; kept apart from frame.cpp
// because it draws the character, which the shared set-up routines do not need.
#include "walker/avatar.h"
#include "walker/camera.h"
#include "walker/frame.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "world/compass.h"
#include "world/maze_geometry.h"

#include <GL/freeglut.h>

void drawMazeView(int view, ModelInstance& character) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    // Otherwise the compass of the previous frame left its own viewport and projection behind.
    if (rules->frameSetsProjectionAndLight) reshapePerspective(width, height);
    glLoadIdentity();
    placeCamera(camera, player);
    if (rules->frameSetsProjectionAndLight) setupLights();
    glCallList(wallsList[view]);
    glCallList(floorList[view]);
    if (!firstPerson) drawAvatar(character, player);
    drawCompass(width, height, camera.yaw, camera.pitch, rules->compass);
    glutSwapBuffers();
}

void drawFrame() {
    drawMazeView(1, avatar);
}
