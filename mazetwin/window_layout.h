// Where mazetwin's two views sit inside its main window.
//
// The two subwindows share the main window's width equally, with a 25-pixel grey margin around them
// and a 25-pixel gap between them. This is the arithmetic only; layoutSubwindows (main_window.h)
// applies it to the toolkit's subwindows whenever the main window is reshaped.
#pragma once

struct SubwindowRect {
    int x = 0, y = 0; // relative to the main window's upper-left corner
    int width = 0, height = 0;
};

struct SubwindowLayout {
    SubwindowRect overview;    // view 0, on the left
    SubwindowRect perspective; // view 1, on the right
};

// Half width trunc((width - 75) * 0.5) and height (height - 50), each at least 1 pixel so that a
// tiny main window never asks the toolkit for an empty or negative subwindow.
SubwindowLayout subwindowLayout(int width, int height);
