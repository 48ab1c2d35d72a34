// The page's GLUT: the main window is the page's canvas (it fills the browser window and follows
// its size), subwindows are parts of it, the callbacks come from the browser's key and mouse
// events, timers and redisplays from the browser's timeouts and animation frames. The frames and
// the clock can also be driven by the page's tests (page_clock.h): then nothing runs until a test
// advances the clock.
#include <GL/freeglut.h>

#include "web/gl/fixed_function.h"
#include "web/gl/renderer.h"
#include "web/glut/page_clock.h"
#include "web/glut/page_keys.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void refuse(const char* what) {
    std::fprintf(stderr, "web GLUT: %s is not supported\n", what);
    std::abort();
}

// A window: the canvas (the first, the main window) or a part of it (a subwindow, placed from the
// main window's top-left corner as GLUT places it). Each has its callbacks and its own GL state
// (web/gl makeContextCurrent, numbered as the windows).
struct Window {
    int x = 0, y = 0, width = 0, height = 0;
    bool reshapePending = false;
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*specialUp)(int, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
};
std::vector<Window> windows; // window n is windows[n - 1]
int currentWindow = 0;

Window& current() {
    return windows[std::size_t(currentWindow - 1)];
}

// Makes window n current: its GL state, and its part of the canvas.
void selectWindow(int n) {
    currentWindow = n;
    webgl::makeContextCurrent(n);
    const Window& main = windows[0];
    const Window& w = current();
    webgl::setWindowRect(w.x, main.height - (w.y + w.height), w.width, w.height);
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
int pointerX = 0, pointerY = 0; // in the main window
unsigned buttonsDown = 0;
int pressedWindow = 0; // the window a drag began in receives its moves and its release
// The canvas keeps no picture between frames, so a frame draws every window, in the order they
// were made (the main window's background first).
bool redisplayPending = false;
bool frameRequested = false;
bool mainLoopRunning = false;
long timeoutId = 0;
double timeoutDue = 0;

struct Timer {
    double due;
    unsigned long order; // timers due together fire in the order they were set
    void (*callback)(int);
    int value;
};
std::vector<Timer> timers;
unsigned long timerOrder = 0;

EM_JS(int, pageEnded, (), { return Module.quorvelEnded ? 1 : 0; });
EM_JS(int, pageDrivenByTest, (), { return Module.quorvelManualClock ? 1 : 0; });
EM_JS(int, pageDrawsEveryFrame, (), { return Module.quorvelEveryFrame ? 1 : 0; });
// The benchmark's baseline: every frame only clears (the game's display callback is not called).
EM_JS(int, pageClearsOnly, (), { return Module.quorvelClearOnly ? 1 : 0; });
EM_JS(void, pageFrameShown, (int frames, double drawMs), {
    Module.quorvelFrames = frames;
    Module.quorvelDrawMs = (Module.quorvelDrawMs || 0) + drawMs;
    if (frames == 1 && Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, pageSetTitle, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, pageNoWebGl, (), {
    if (Module.showLine)
        Module.showLine(
            "This game needs WebGL 2, which this browser does not offer (or has turned off).");
});
EM_JS(void, pageSetCursor, (int hidden), {
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.style.cursor = hidden ? 'none' : 'default';
});
EM_JS(int, pageCanvasWidth, (), {
    var c = document.getElementById('canvas');
    var w = Math.max(1, Math.round(c.clientWidth * (window.devicePixelRatio || 1)));
    if (c.width != w) c.width = w;
    return w;
});
EM_JS(int, pageCanvasHeight, (), {
    var c = document.getElementById('canvas');
    var h = Math.max(1, Math.round(c.clientHeight * (window.devicePixelRatio || 1)));
    if (c.height != h) c.height = h;
    return h;
});
// The pointer in canvas pixels, from the top-left corner as GLUT gives it.
EM_JS(int, pageCanvasX, (double clientX), {
    var c = document.getElementById('canvas');
    var r = c.getBoundingClientRect();
    return Math.floor((clientX - r.left) * c.width / Math.max(1, r.width));
});
EM_JS(int, pageCanvasY, (double clientY), {
    var c = document.getElementById('canvas');
    var r = c.getBoundingClientRect();
    return Math.floor((clientY - r.top) * c.height / Math.max(1, r.height));
});

int frames = 0;

EM_JS(void, pageHandShot, (const unsigned char* rgba, int width, int height), {
    Module.quorvelShot = {
        width : width,
        height : height,
        rgba : HEAPU8.slice(rgba, rgba + width * height * 4)
    };
});

void reshapeIfPending(Window& w) {
    if (!w.reshapePending) return;
    w.reshapePending = false;
    if (w.reshape)
        w.reshape(w.width, w.height);
    else
        glViewport(0, 0, w.width, w.height);
}

void display() {
    redisplayPending = false;
    const double start = emscripten_get_now();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        selectWindow(int(i) + 1);
        reshapeIfPending(current());
        if (pageClearsOnly()) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (current().display) {
            current().display();
        }
        webgl::finishFrame();
    }
    ++frames;
    pageFrameShown(frames, emscripten_get_now() - start);
}

void resize() {
    const int w = pageCanvasWidth(), h = pageCanvasHeight();
    Window& main = windows[0];
    if (w == main.width && h == main.height) return;
    main.width = w;
    main.height = h;
    if (!mainLoopRunning) return;
    // The main window's reshape lays out the subwindows (mazetwin), so it comes at once; theirs
    // come before their next frame.
    main.reshapePending = true;
    const int was = currentWindow;
    selectWindow(1);
    reshapeIfPending(main);
    selectWindow(was);
    glutPostRedisplay();
}

// Fires every timer due at `now`, earliest first; a timer set by a callback waits for its time.
void fireDueTimers(double now) {
    while (true) {
        auto next =
            std::min_element(timers.begin(), timers.end(), [](const Timer& a, const Timer& b) {
                return a.due < b.due || (a.due == b.due && a.order < b.order);
            });
        if (next == timers.end() || next->due > now) return;
        const Timer t = *next;
        timers.erase(next);
        t.callback(t.value);
    }
}

void scheduleTimeout();

void onTimeout(void*) {
    timeoutId = 0;
    if (pageEnded()) return;
    fireDueTimers(pageClockMs());
    scheduleTimeout();
}

void scheduleTimeout() {
    if (pageDrivenByTest() || timers.empty()) return;
    double due = timers.front().due;
    for (const Timer& t : timers) due = std::min(due, t.due);
    if (timeoutId != 0 && timeoutDue <= due) return;
    if (timeoutId != 0) emscripten_clear_timeout(timeoutId);
    timeoutDue = due;
    timeoutId = emscripten_set_timeout(onTimeout, std::max(0.0, due - pageClockMs()), nullptr);
}

EM_BOOL onAnimationFrame(double, void*) {
    frameRequested = false;
    if (pageEnded()) return EM_FALSE;
    resize();
    if (pageDrawsEveryFrame()) redisplayPending = true;
    if (redisplayPending) display();
    if (pageDrawsEveryFrame()) {
        frameRequested = true;
        return EM_TRUE;
    }
    return EM_FALSE;
}

void requestFrame() {
    if (frameRequested || pageDrivenByTest() || !mainLoopRunning) return;
    frameRequested = true;
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
}

// The window under the pointer: the last made that holds it (subwindows lie on the main window).
int windowAt(int x, int y) {
    for (std::size_t i = windows.size(); i > 1; --i) {
        const Window& w = windows[i - 1];
        if (x >= w.x && x < w.x + w.width && y >= w.y && y < w.y + w.height) return int(i);
    }
    return 1;
}

// Makes window n current and gives the pointer in its own coordinates.
void towards(int n, int& x, int& y) {
    selectWindow(n);
    x = pointerX - current().x;
    y = pointerY - current().y;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    if (pageEnded()) return EM_FALSE;
    const PageKey key = pageKey(e->key, e->ctrlKey || e->metaKey || e->altKey);
    int x = 0, y = 0;
    if (key.special != 0 || key.ascii != 0) towards(windowAt(pointerX, pointerY), x, y);
    if (key.special != 0) {
        if (current().special) current().special(key.special, x, y);
    } else if (key.ascii != 0) {
        if (current().keyboard) current().keyboard(key.ascii, x, y);
    }
    return key.keepFromBrowser ? EM_TRUE : EM_FALSE;
}

EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* e, void*) {
    if (pageEnded()) return EM_FALSE;
    const PageKey key = pageKey(e->key, e->ctrlKey || e->metaKey || e->altKey);
    if (key.special != 0) {
        int x = 0, y = 0;
        towards(windowAt(pointerX, pointerY), x, y);
        if (current().specialUp) current().specialUp(key.special, x, y);
    }
    return key.keepFromBrowser ? EM_TRUE : EM_FALSE;
}

void trackPointer(const EmscriptenMouseEvent* e) {
    pointerX = pageCanvasX(double(e->clientX));
    pointerY = pageCanvasY(double(e->clientY));
}

EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* e, void*) {
    if (pageEnded() || e->button > 2) return EM_FALSE;
    trackPointer(e);
    if (buttonsDown == 0) pressedWindow = windowAt(pointerX, pointerY);
    buttonsDown |= 1u << e->button;
    int x = 0, y = 0;
    towards(pressedWindow, x, y);
    if (current().mouse) current().mouse(e->button, GLUT_DOWN, x, y);
    return EM_TRUE;
}

EM_BOOL onMouseUp(int, const EmscriptenMouseEvent* e, void*) {
    if (pageEnded() || e->button > 2) return EM_FALSE;
    // Only a press that began on the canvas ends here (the release may be anywhere).
    if (!(buttonsDown & (1u << e->button))) return EM_FALSE;
    trackPointer(e);
    buttonsDown &= ~(1u << e->button);
    int x = 0, y = 0;
    towards(pressedWindow, x, y);
    if (current().mouse) current().mouse(e->button, GLUT_UP, x, y);
    return EM_TRUE;
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* e, void*) {
    if (pageEnded()) return EM_FALSE;
    trackPointer(e);
    if (buttonsDown == 0) return EM_FALSE;
    int x = 0, y = 0;
    towards(pressedWindow, x, y);
    if (current().motion) current().motion(x, y);
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    if (!pageEnded()) resize();
    return EM_FALSE;
}

} // namespace

// ---- What the page's tests call (exported to JavaScript).

extern "C" {

// Advances the test clock by `ms` in steps of pageClockStepMs, firing the timers due and drawing a
// frame asked for at each step (the same steps the desktop's test clock takes).
EMSCRIPTEN_KEEPALIVE void quorvelAdvanceClock(int ms) {
    for (int done = 0; done < ms; done += pageClockStepMs) {
        advancePageClock(pageClockStepMs);
        fireDueTimers(pageClockMs());
        if (redisplayPending) display();
    }
}

// Draws a frame now and hands its pixels to JavaScript as Module.quorvelShot (RGBA, bottom row
// first, width x height).
EMSCRIPTEN_KEEPALIVE void quorvelShoot() {
    display();
    const int width = windows[0].width, height = windows[0].height;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    webgl::readCanvasPixels(0, 0, width, height, pixels.data());
    pageHandShot(pixels.data(), width, height);
}

// ---- GLUT.

void glutInit(int*, char**) {
    if (pageDrivenByTest()) startPageTestClock();
}

void glutInitDisplayMode(unsigned int mode) {
    if (mode & ~unsigned(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH)) refuse("this display mode");
}

void glutInitWindowPosition(int, int) {} // the page places its canvas

void glutInitWindowSize(int, int) {} // the canvas takes the browser window's size

int glutCreateWindow(const char* title) {
    if (context != 0) refuse("a second window");
    pageSetTitle(title);
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = EM_FALSE; // a window's black shows black, not the page behind it
    a.depth = EM_TRUE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.premultipliedAlpha = EM_FALSE;
    a.preserveDrawingBuffer = EM_FALSE;
    context = emscripten_webgl_create_context("#canvas", &a);
    if (context <= 0) {
        context = 0;
        pageNoWebGl();
        return 0;
    }
    emscripten_webgl_make_context_current(context);
    if (!webgl::startRenderer()) {
        pageNoWebGl();
        return 0;
    }
    Window main;
    main.width = pageCanvasWidth();
    main.height = pageCanvasHeight();
    windows.push_back(main);
    selectWindow(1);
    glViewport(0, 0, main.width, main.height);

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyUp);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_FALSE, onMouseDown);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouseUp);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE,
                                      onMouseMove);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    return 1;
}

int glutCreateSubWindow(int parent, int x, int y, int width, int height) {
    if (parent != 1 || windows.empty()) refuse("a subwindow of a subwindow");
    Window w;
    w.x = x, w.y = y, w.width = width, w.height = height;
    windows.push_back(w);
    selectWindow(int(windows.size()));
    glViewport(0, 0, width, height);
    return currentWindow;
}

void glutSetWindow(int window) {
    if (window < 1 || window > int(windows.size())) return;
    selectWindow(window);
}

// The main window is the canvas, which the browser window sizes; a subwindow moves and takes its
// new size before its next frame.
void glutPositionWindow(int x, int y) {
    if (currentWindow <= 1) return;
    current().x = x;
    current().y = y;
    selectWindow(currentWindow);
    glutPostRedisplay();
}

void glutReshapeWindow(int width, int height) {
    if (currentWindow <= 1) return;
    current().width = width;
    current().height = height;
    current().reshapePending = true;
    selectWindow(currentWindow);
    glutPostRedisplay();
}

// A page cannot take the screen without the player asking (the browser's full-screen key does),
// so game mode is never possible: the games open their window instead.
void glutGameModeString(const char*) {}

int glutGameModeGet(GLenum query) {
    if (query != GLUT_GAME_MODE_POSSIBLE) refuse("this glutGameModeGet query");
    return 0;
}

int glutEnterGameMode(void) {
    return glutCreateWindow("Quorvel");
}

void glutSetCursor(int cursor) {
    pageSetCursor(cursor == GLUT_CURSOR_NONE);
}

int glutGet(GLenum query) {
    switch (query) {
    case GLUT_WINDOW_WIDTH:
        return currentWindow ? current().width : 0;
    case GLUT_WINDOW_HEIGHT:
        return currentWindow ? current().height : 0;
    default:
        refuse("this glutGet query");
    }
}

void glutDisplayFunc(void (*callback)(void)) {
    if (currentWindow) current().display = callback;
}

void glutReshapeFunc(void (*callback)(int, int)) {
    if (currentWindow) current().reshape = callback;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    if (currentWindow) current().keyboard = callback;
}

void glutSpecialFunc(void (*callback)(int, int, int)) {
    if (currentWindow) current().special = callback;
}

void glutSpecialUpFunc(void (*callback)(int, int, int)) {
    if (currentWindow) current().specialUp = callback;
}

void glutMouseFunc(void (*callback)(int, int, int, int)) {
    if (currentWindow) current().mouse = callback;
}

void glutMotionFunc(void (*callback)(int, int)) {
    if (currentWindow) current().motion = callback;
}

void glutTimerFunc(unsigned int ms, void (*callback)(int), int value) {
    if (!callback) return;
    timers.push_back({pageClockMs() + double(ms), timerOrder++, callback, value});
    scheduleTimeout();
}

void glutPostRedisplay(void) {
    redisplayPending = true;
    requestFrame();
}

void glutSwapBuffers(void) {
    webgl::finishFrame(); // the browser shows the canvas when the callback returns
}

void glutMainLoop(void) {
    if (context == 0) refuse("glutMainLoop without a window");
    mainLoopRunning = true;
    // As on the desktop: the windows' sizes first (the main window's reshape may lay out the
    // others), then their first frame.
    for (Window& w : windows) w.reshapePending = true;
    selectWindow(1);
    reshapeIfPending(windows[0]);
    glutPostRedisplay();
    if (pageDrivenByTest()) display(); // the test's clock starts at the first frame
    scheduleTimeout();
    emscripten_exit_with_live_runtime();
}

} // extern "C"
