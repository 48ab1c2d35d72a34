// mazetwin: the maze walk in two views side by side, an overview from above on the left and the
// perspective view on the right, inside one main window.
//
// Every subwindow has its own GL context, so each builds its own textures, display lists and
// character; the game state is shared by all three windows' callbacks.
#include "mazetwin/camera_view.h"
#include "mazetwin/help_text.h"
#include "mazetwin/main_window.h"
#include "mazetwin/overview_view.h"
#include "mazetwin/twin_rules.h"
#include "mazetwin/twin_state.h"
#include "walker/avatar.h"
#include "walker/frame.h"
#include "walker/game_state.h"
#include "walker/heap_trim.h"
#include "walker/input.h"
#include "walker/motion.h"
#include "walker/timer.h"
#include "walker/view_setup.h"
#include "walker/window_class.h"
#include "world/maze_map.h"

#include <GL/freeglut.h>
#include <cstdlib>

namespace {

// The subwindows follow the main window, so its resizes are the ones that renew the GL buffers.
void onMainReshape(int width, int height) {
    layoutSubwindows(width, height);
    scheduleHeapTrim();
}

// The timer and the keys act whichever window has the keyboard.
void registerTimerAndKeys() {
    glutTimerFunc(unsigned(timerIntervalMs), onTimer, 0);
    glutKeyboardFunc(onKey);
    glutSpecialFunc(onSpecialKey);
    glutSpecialUpFunc(onSpecialKeyUp);
}

} // namespace

int main(int argc, char** argv) {
    rules = &twinRules;
    setWallHitHook(wallHitEffect);
    printStartBanner();
    glutInit(&argc, argv);
    glutInitWindowPosition(10, 10);
    glutInitWindowSize(875, 450);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    mainWindowId = glutCreateWindow("Quorvel");
    if (mainWindowId == 0) std::exit(1);
    setWindowClass("mazetwin", "quorvel-mazetwin");
    printHelp();
    initWalkerState();
    glutReshapeFunc(onMainReshape);
    glutDisplayFunc(paintMainWindow);
    registerTimerAndKeys();

    // Created at 400x400 and 400x800; the main window's first reshape lays both out at once.
    viewWindowIds[0] = glutCreateSubWindow(mainWindowId, 25, 25, 400, 400);
    setUpView(0, viewAvatars[0]);
    glutReshapeFunc(reshapeOverview);
    glutDisplayFunc(drawOverviewFrame);
    registerTimerAndKeys();

    viewWindowIds[1] = glutCreateSubWindow(mainWindowId, 425, 25, 400, 800);
    setUpView(1, viewAvatars[1]);
    glutReshapeFunc(reshapePerspective);
    glutDisplayFunc(drawPerspectiveFrame);
    // Drag look only in the perspective view; the drag callback is installed while it is current.
    glutMouseFunc(onMouseButton);
    registerTimerAndKeys();

    glutMainLoop();
    return 0;
}
