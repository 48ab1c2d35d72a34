// Toolkit glue: callbacks read the clock and the input, call the controls (viewer_controls.h), then
// draw (scene_draw.h, overlay_draw.h).
#include "viewer/window_viewer.h"

#include "studio/tick_clock.h"
#include "viewer/memory_guard.h"
#include "viewer/model_actions.h"
#include "viewer/panel_keys.h"
#include "viewer/texture_export.h"
#include "viewer/viewer_frame.h"
#include "walker/window_class.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace viewer {

namespace {

// Deriving from ViewerSession lets the callbacks pass this straight to the session functions. The
// fields added here carry a drag from onMouse to onMotion; a dragButton of -1 means no drag.
struct WindowState : ViewerSession {
    int dragButton = -1, lastX = 0, lastY = 0;
    bool dragLight = false; // Ctrl held as the drag began
};

// GLUT callbacks take no user pointer, so they reach the session through this. runWindowViewer
// sets it before registering them, and it lasts until the process ends.
WindowState* state = nullptr;

void onDisplay() {
    // The size is read anew for each frame, so a resized window needs no stored size to be
    // updated.
    drawSessionFrame(*state, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT),
                     currentTick());
    glutSwapBuffers();
}

// About 60 frames a second without spinning the processor.
void onTimer(int) {
    watchModelFiles(*state, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), currentTick());
    glutPostRedisplay();
    // A GLUT timer fires once, so it has to be armed again each time or playback would stop being
    // redrawn.
    glutTimerFunc(16, onTimer, 0);
}

void onKey(unsigned char key, int, int) {
    WindowState& s = *state;
    ViewerControls& c = s.controls;
    ModelInstance& m = s.instance;
    // The panels get the key first; when they take it, the switch below must not act on it as
    // well.
    if (panelKey(s, key, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), currentTick())) {
        glutPostRedisplay();
        return;
    }
    switch (key) {
    case 27:
        // exit does not return, so control cannot fall into the pause case.
        std::exit(0);
    case ' ':
        togglePause(c);
        break;
    case ',':
        stepFrames(c, m, -1);
        break;
    case '.':
        stepFrames(c, m, +1);
        break;
    case '-':
        changeSpeed(c, -1);
        break;
    case '+':
    case '=':
        changeSpeed(c, +1);
        break;
    case 's':
    case 'S':
        nextSkin(c, m);
        break;
    case 'b':
    case 'B':
        nextSubModel(c, m);
        break;
    case 'v':
    case 'V':
        nextBodyPart(c);
        break;
    case 'c':
    case 'C':
        nextController(c);
        break;
    case '5':
        moveMouth(c, m, -1);
        break;
    case '6':
        moveMouth(c, m, +1);
        break;
    case '1':
        moveBlend(c, m, 0, -1);
        break;
    case '2':
        moveBlend(c, m, 0, +1);
        break;
    case '3':
        moveBlend(c, m, 1, -1);
        break;
    case '4':
        moveBlend(c, m, 1, +1);
        break;
    case 'w':
    case 'W':
        s.settings.wireframe = !s.settings.wireframe;
        break;
    case 'k':
    case 'K':
        s.settings.skeleton = !s.settings.skeleton;
        break;
    case 'g':
    case 'G':
        s.settings.grid = !s.settings.grid;
        break;
    case 'f':
    case 'F':
        frameModel(s, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
        break;
    case 't':
    case 'T':
        s.textureBrowser = !s.textureBrowser;
        break;
    case 'h':
    case 'H':
        s.help = !s.help;
        break;
    default:
        // An unused key changes nothing, so no redraw is asked for.
        return;
    }
    glutPostRedisplay();
}

void onSpecial(int key, int, int) {
    WindowState& s = *state;
    if (panelSpecialKey(s, key, glutGetModifiers(), glutGet(GLUT_WINDOW_WIDTH),
                        glutGet(GLUT_WINDOW_HEIGHT))) {
        glutPostRedisplay();
        return;
    }
    switch (key) {
    case GLUT_KEY_LEFT:
        // At sequence 0 this passes -1, which selectSequence wraps round to the last one.
        selectSequence(s.controls, s.instance, s.instance.sequenceIndex - 1);
        break;
    case GLUT_KEY_RIGHT:
        selectSequence(s.controls, s.instance, s.instance.sequenceIndex + 1);
        break;
    case GLUT_KEY_UP:
        moveController(s.controls, s.instance, +1);
        break;
    case GLUT_KEY_DOWN:
        moveController(s.controls, s.instance, -1);
        break;
    case GLUT_KEY_PAGE_UP:
        s.texturePage = std::max(s.texturePage - 1, 0);
        break;
    case GLUT_KEY_PAGE_DOWN:
        s.texturePage += 1; // the browser holds it to its last page
        break;
    default:
        return;
    }
    glutPostRedisplay();
}

void onMouse(int button, int buttonState, int x, int y) {
    WindowState& s = *state;
    // freeglut reports wheel turns as buttons 3 and 4. They never become dragButton, so their
    // release is ignored and a drag in progress goes on.
    if (buttonState == GLUT_DOWN && (button == 3 || button == 4)) { // the wheel
        zoom(s.camera, button == 3 ? 1.0f : -1.0f);
    } else if (buttonState == GLUT_DOWN) {
        s.dragButton = button;
        // Ctrl is read only at the press, so letting go of it midway does not turn a light drag
        // into an orbit.
        s.dragLight = button == GLUT_LEFT_BUTTON && (glutGetModifiers() & GLUT_ACTIVE_CTRL);
    } else if (button == s.dragButton) {
        s.dragButton = -1;
    }
    // Gives the first motion event its starting point; without it the view would jump by the
    // distance from the last drag.
    s.lastX = x, s.lastY = y;
    glutPostRedisplay();
}

void onMotion(int x, int y) {
    WindowState& s = *state;
    const float dx = float(x - s.lastX), dy = float(y - s.lastY);
    s.lastX = x, s.lastY = y;
    if (s.dragButton == GLUT_LEFT_BUTTON && s.dragLight)
        dragLight(s, dx, dy);
    else if (s.dragButton == GLUT_LEFT_BUTTON)
        orbit(s.camera, dx, dy);
    else if (s.dragButton == GLUT_RIGHT_BUTTON)
        zoom(s.camera, -dy / 10.0f);
    else if (s.dragButton == GLUT_MIDDLE_BUTTON)
        pan(s.camera, dx, dy, glutGet(GLUT_WINDOW_HEIGHT));
    glutPostRedisplay();
}

} // namespace

void runWindowViewer(const char* programName, const std::string& modelPath) {
    endOnAllocationFailure();
    // glutInit may change its arguments, so it gets a local array holding just the program name.
    int argc = 1;
    char* argv[] = {const_cast<char*>(programName), nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    state = new WindowState;
    state->fileName = std::filesystem::path(modelPath).filename().string();
    // This also creates the GL context, so it has to come before the context setup and the model
    // load.
    if (glutCreateWindow(("mdlview: " + state->fileName).c_str()) == 0) std::exit(1);
    setWindowClass("mdlview", "quorvel-mdlview");
    // Closing the window is a normal way to quit.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    prepareViewerContext();
    // Switched on ahead of initModelInstance, so that textures uploaded by the load are covered.
    rememberTextureUploads(); // for the UV view and the texture export
    initModelInstance(modelPath.c_str(), state->instance);
    startSession(*state, windowWidth, windowHeight, currentTick());
    adoptModelFacts(*state, modelPath);

    // Registered last, because the callbacks use state and expect a started session.
    glutDisplayFunc(onDisplay);
    glutKeyboardFunc(onKey);
    glutSpecialFunc(onSpecial);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutTimerFunc(16, onTimer, 0);
    glutMainLoop();
    // Keeps the [[noreturn]] promise should the main loop ever return.
    std::exit(0);
}

} // namespace viewer
