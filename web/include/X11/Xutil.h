// The window-class hint of X; in the page it is never set (glXGetCurrentDisplay gives none).
#pragma once

#include <X11/Xlib.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    char* res_name;
    char* res_class;
} XClassHint;

int XSetClassHint(Display* display, Window window, XClassHint* hint);

#ifdef __cplusplus
}
#endif
