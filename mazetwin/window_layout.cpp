// The subwindow layout arithmetic, kept free of toolkit calls so it can be checked directly.
#include "mazetwin/window_layout.h"

#include <algorithm>

SubwindowLayout subwindowLayout(int width, int height) {
    // Truncation toward zero, as a float-to-int conversion does; odd widths leave the extra pixel
    // on the right margin.
    const int halfWidth = std::max(1, static_cast<int>((width - 75) * 0.5));
    const int viewHeight = std::max(1, height - 50);
    SubwindowLayout layout;
    layout.overview = {25, 25, halfWidth, viewHeight};
    layout.perspective = {halfWidth + 50, 25, halfWidth, viewHeight};
    return layout;
}
