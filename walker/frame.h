// Start-up GL state, lights and material, the perspective projection and mazerun's frame.
#pragma once

// Variable defaults (resetWalkerDefaults) plus the fixed GL state of the current context.
void initWalkerState();
// Light 0 (position from the program's rules) and the local-viewer model; runs every frame after
// the camera so the light stays fixed in the world.
void setupLights();
void setupMaterial();
// Viewport, projection (fovDegrees, near 0.1, far 50) and back to the modelview matrix. A zero
// height counts as 1.
void reshapePerspective(int width, int height);
// mazerun's display callback (mazerun_frame.cpp): maze, character in third person, compass.
void drawFrame();
