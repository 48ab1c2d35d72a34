// The perspective subwindow (view 1): mazerun's view with the compass, drawn without setting the
// light or the projection per frame.
#pragma once

// Display callback of the perspective subwindow. The light stays as it was given once at start-up
// (fixed relative to the eye), and the projection comes from the reshape callback and from the
// compass, which re-projects at its end.
void drawPerspectiveFrame();
