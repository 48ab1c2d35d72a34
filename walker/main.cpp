// mazerun: the maze walk in one perspective view, drawn as view 1 (view_setup.h gives the order
// of its start-up).
#include "walker/avatar.h"
#include "walker/frame.h"
#include "walker/game_rules.h"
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

void onReshape(int width, int height) {
    reshapePerspective(width, height);
    scheduleHeapTrim();
}

} // namespace

int main(int argc, char** argv) {
    // setupLights, the handlers and the timer all dereference this pointer, so it is set first.
    rules = &mazerunRules;
    setWallHitHook(wallHitEffect);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutGameModeString("800x600:32@60");
    // Takes the full-screen mode when the display offers it, otherwise an ordinary 800 by 600
    // window.
    if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE)) {
        glutEnterGameMode();
    } else {
        glutInitWindowPosition(10, 10);
        glutInitWindowSize(800, 600);
        if (glutCreateWindow("Quorvel") == 0) std::exit(1);
    }
    setWindowClass("mazerun", "quorvel-mazerun");
    // Needs the GL context that the window created above made current, since it loads textures and
    // builds display lists.
    setUpView(1, avatar);

    glutReshapeFunc(onReshape);
    glutDisplayFunc(drawFrame);
    glutMouseFunc(onMouseButton);
    // Fires once; onTimer arms each later round through motionStep.
    glutTimerFunc(unsigned(timerIntervalMs), onTimer, 0);
    glutKeyboardFunc(onKey);
    glutSpecialFunc(onSpecialKey);
    glutSpecialUpFunc(onSpecialKeyUp);
    // Applies to the current window, so it also has to follow the window's creation.
    glutSetCursor(GLUT_CURSOR_NONE);
    glutMainLoop();
    return 0;
}
