// The perspective subwindow's frame: the shared maze view with this window's character.
#include "mazetwin/camera_view.h"

#include "mazetwin/twin_state.h"
#include "walker/frame.h"

void drawPerspectiveFrame() {
    drawMazeView(1, viewAvatars[1]);
}
