/*
 * Turns toolkit events into changes of shared state. The arrow handlers form a pair: a press
 * raises a flag that onTimer copies into each motion step, and the release lowers it. Mouse look
 * works through the last sample, which onMouseButton seeds and onMouseDrag moves on.
 */
#include "walker/input.h"

#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "walker/view_controls.h"

#include <GL/freeglut.h>
#include <cstdlib>

void onKey(unsigned char key, int, int) {
    switch (key) {
    case 27:
        // Does not return, so the case needs no break.
        std::exit(1);
    case 'H':
    case 'h':
        if (rules->printHelp) rules->printHelp();
        break;
    case 'L':
    case 'l':
        // Reaches GL only when setupLights next runs, which in mazerun is the next frame.
        localViewer = !localViewer;
        break;
    case 'S':
    case 's':
        rules->setPolygonMode(GL_FILL);
        break;
    case 'W':
    case 'w':
        rules->setPolygonMode(GL_LINE);
        break;
    default:
        break;
    }
}

void onSpecialKey(int key, int, int) {
    switch (key) {
    case GLUT_KEY_F1:
        overviewClose = !overviewClose;
        break;
    case GLUT_KEY_F2:
        firstPerson = !firstPerson;
        break;
    case GLUT_KEY_LEFT:
        turnLeft = true;
        break;
    case GLUT_KEY_UP:
        moveForward = true;
        break;
    case GLUT_KEY_RIGHT:
        turnRight = true;
        break;
    case GLUT_KEY_DOWN:
        moveBackward = true;
        break;
    case GLUT_KEY_PAGE_UP:
    case GLUT_KEY_PAGE_DOWN:
        // At a limit the step returns false, and both the projection and the frame are left alone.
        if (stepFieldOfView(camera, key == GLUT_KEY_PAGE_DOWN)) {
            rules->reprojectPerspective();
            rules->requestRedisplay();
        }
        break;
    default:
        break;
    }
}

void onSpecialKeyUp(int key, int, int) {
    switch (key) {
    case GLUT_KEY_LEFT:
        turnLeft = false;
        break;
    case GLUT_KEY_UP:
        moveForward = false;
        break;
    case GLUT_KEY_RIGHT:
        turnRight = false;
        break;
    case GLUT_KEY_DOWN:
        moveBackward = false;
        break;
    default:
        break;
    }
}

void onMouseButton(int button, int state, int x, int y) {
    if (button != GLUT_RIGHT_BUTTON) return;
    if (state == GLUT_DOWN) {
        // Seeds the sample so that the first drag event measures from the press and not from an
        // older position.
        lastMouseX = x;
        lastMouseY = y;
        glutMotionFunc(onMouseDrag);
    } else {
        glutMotionFunc(nullptr);
    }
}

void onMouseDrag(int x, int y) {
    applyDragLook(camera, x - lastMouseX, y - lastMouseY);
    // Keeps the next difference relative to this event; otherwise earlier movement would be
    // applied again.
    lastMouseX = x;
    lastMouseY = y;
}
