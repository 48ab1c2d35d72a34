// mazetwin's top-level window: the grey frame around the two views, their layout on reshape, and
// the one call that asks all three windows for a new frame.
#pragma once

// Reshape callback of the main window: places and sizes both subwindows (window_layout.h).
void layoutSubwindows(int width, int height);

// Display callback of the main window: clears to light grey, which shows around and between the
// views.
void paintMainWindow();

// Marks the main window, the overview and the perspective view for redisplay, in that order. The
// perspective subwindow is the current window afterwards.
void redisplayAllWindows();
