// GL set-up both programs share: fixed state, light 0, material, projection and polygon mode.
#include "walker/frame.h"

#include "walker/game_rules.h"
#include "walker/game_state.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

void initWalkerState() {
    // Puts the camera back to its defaults, so a field of view set earlier is lost here.
    resetWalkerDefaults();
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    // Normals go back to unit length after the modelview transform; without this, a scaled model
    // would be lit too bright or too dark.
    glEnable(GL_NORMALIZE);
    const GLfloat globalAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);
}

void setupLights() {
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // GL transforms the position by the modelview matrix current at this call, so drawMazeView
    // must place the camera first.
    glLightfv(GL_LIGHT0, GL_POSITION, rules->lightPosition);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer ? 1 : 0);
}

void setupMaterial() {
    const GLfloat specular[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    // From here glColor drives the front ambient and diffuse colours, which leaves only specular
    // and shininess to set.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 104.0f);
}

void applyPerspective(int width, int height, double fovDegrees, double zNear, double zFar) {
    // Guards the aspect division below: 800 by 0 gives an aspect of 800.
    if (height <= 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    // gluPerspective multiplies onto the current matrix, so repeated calls would compound without
    // this reset.
    glLoadIdentity();
    gluPerspective(fovDegrees, double(width) / double(height), zNear, zFar);
    // drawMazeView loads the identity next; with the projection still selected, that would wipe
    // it.
    glMatrixMode(GL_MODELVIEW);
}

void reshapePerspective(int width, int height) {
    applyPerspective(width, height, camera.fovDegrees, 0.1, 50.0);
}

void reprojectCurrentWindow() {
    reshapePerspective(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
}

void applyPolygonMode(unsigned mode) {
    glPolygonMode(GL_FRONT_AND_BACK, GLenum(mode));
    glDisable(GL_TEXTURE_2D);
}
