/*
 * Sets the GL state for a corner overlay without saving the old values, and leaves the modelview
 * matrix current and reset for the caller's drawing.
 */
#include "world/corner_overlay.h"

#include <GL/glu.h>

void beginCornerOverlay(int windowWidth, double halfExtent) {
    glViewport(windowWidth - 60, 0, 60, 60);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-halfExtent, halfExtent, -halfExtent, halfExtent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}
