// Toolkit glue of the main window.
#include "mazetwin/main_window.h"

#include "mazetwin/twin_state.h"
#include "mazetwin/window_layout.h"
#include "walker/game_state.h"

#include <GL/freeglut.h>

void layoutSubwindows(int width, int height) {
    // The initial 875x450 window gives two 400x400 views, at x = 25 and x = 450.
    const SubwindowLayout layout = subwindowLayout(width, height);
    // Position and reshape calls act on the current window, so each pair needs its own selection
    // first.
    glutSetWindow(viewWindowIds[0]);
    glutPositionWindow(layout.overview.x, layout.overview.y);
    glutReshapeWindow(layout.overview.width, layout.overview.height);
    glutSetWindow(viewWindowIds[1]);
    glutPositionWindow(layout.perspective.x, layout.perspective.y);
    glutReshapeWindow(layout.perspective.width, layout.perspective.height);
}

void paintMainWindow() {
    glClearColor(0.8f, 0.8f, 0.8f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The window is double-buffered, so the grey stays unseen until this swap.
    glutSwapBuffers();
}

// Posting only marks the current window; drawing waits for the main loop, so repeated marks merge.
void redisplayAllWindows() {
    glutSetWindow(mainWindowId);
    glutPostRedisplay();
    glutSetWindow(viewWindowIds[0]);
    glutPostRedisplay();
    glutSetWindow(viewWindowIds[1]);
    glutPostRedisplay();
}
