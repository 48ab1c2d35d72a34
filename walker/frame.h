// Start-up GL state, lights and material, the perspective projection and mazerun's frame.
#pragma once

#include "studio/model_instance.h"

// Variable defaults (resetWalkerDefaults) plus the fixed GL state of the current context.
void initWalkerState();
// Light 0 (position from the program's rules) and the local-viewer model. mazerun's frame and
// mazetwin's overview give it every frame after the camera, so the light stays fixed in the world.
void setupLights();
void setupMaterial();
// Full-window viewport, a perspective projection with the window's aspect and back to the modelview
// matrix. A zero height counts as 1.
void applyPerspective(int width, int height, double fovDegrees, double zNear, double zFar);
// applyPerspective with the camera's field of view, near 0.1, far 50.
void reshapePerspective(int width, int height);
// reshapePerspective for the current window's size.
void reprojectCurrentWindow();
// Polygon mode (GL_FILL or GL_LINE) for both faces, texturing off.
void applyPolygonMode(unsigned mode);
// One frame of a perspective view (maze_view.cpp): the view's maze lists, the character unless in
// first person, the compass. With the rules' frameSetsProjectionAndLight the frame first restores
// the projection and gives the light after the camera (fixed in the world); without, the projection
// comes from the reshape callback and the compass, and the light stays as given at start-up.
void drawMazeView(int view, ModelInstance& character);
// mazerun's display callback: drawMazeView of view 1 with its one character.
void drawFrame();
