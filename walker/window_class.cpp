#include "walker/window_class.h"

#include <GL/glx.h>
#include <X11/Xutil.h>

void setWindowClass(const char* instance, const char* windowClass) {
    // freeglut draws straight into its X window, so the current drawable is that window.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) return;
    XClassHint hint;
    hint.res_name = const_cast<char*>(instance);
    hint.res_class = const_cast<char*>(windowClass);
    XSetClassHint(display, window, &hint);
    XFlush(display);
}
