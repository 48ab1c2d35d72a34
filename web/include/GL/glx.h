// A page has no X display: the current display and drawable are always none, so code that names
// its X window (the window class) sees that no GLX window is current and does nothing.
#pragma once

#include <GL/gl.h>
#include <X11/Xlib.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned long GLXDrawable;

Display* glXGetCurrentDisplay(void);
GLXDrawable glXGetCurrentDrawable(void);

#ifdef __cplusplus
}
#endif
