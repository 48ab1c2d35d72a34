// The X class of the current toolkit window (WM_CLASS), which docks and task bars match against a
// desktop entry's StartupWMClass to tie the window to its entry and icon. freeglut sets none.
#pragma once

// instance: the program's name; windowClass: the name desktop entries give as StartupWMClass.
// Does nothing when no GLX window is current (the off-screen pictures, a failed window).
void setWindowClass(const char* instance, const char* windowClass);
