// The page has no X display: GLX names no current display or drawable, and the X calls that would
// use them are never reached (they do nothing if they are).
#include <GL/glx.h>
#include <X11/Xutil.h>

extern "C" {

Display* glXGetCurrentDisplay(void) {
    return nullptr;
}

GLXDrawable glXGetCurrentDrawable(void) {
    return 0;
}

int XFlush(Display*) {
    return 0;
}

int XSetClassHint(Display*, Window, XClassHint*) {
    return 0;
}

} // extern "C"
