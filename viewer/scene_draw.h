// The viewer's scene in GL: the games' own start-up state, light and material, then per frame the
// orbit camera, the floor grid, the model drawn by the studio renderer exactly as the games draw
// it, and the skeleton over it. Used by the window and by the off-screen pictures alike.
#pragma once

#include "studio/model_instance.h"
#include "viewer/model_survey.h"
#include "viewer/orbit_camera.h"

namespace viewer {

struct SceneSettings {
    bool grid = true;
    bool wireframe = false;
    bool skeleton = false;
    float floorY = 0;             // world height of the grid
    float floorX = 0, floorZ = 0; // world point the grid is centred on
    float gridStep = 1;           // spacing of the grid lines
    float background[3] = {0.16f, 0.18f, 0.22f};
};

// Fixed GL state, light 0 and material of the current context, set as mazerun sets them at start;
// and freed memory kept in the process, for the renderer's per-frame allocations.
void prepareViewerContext();

// Grid placement for a model whose rest pose (restBounds) has these world bounds: the floor under
// its lowest point and centred under it, lines at a round spacing (1, 2 or 5 times a power of ten)
// about a tenth of its size apart. The floor stays there whatever the model or the camera does.
void placeGrid(SceneSettings& settings, const Bounds& world);

// Clears to the background and draws one frame into a width x height viewport: projection and
// camera from `camera`, the games' light, the grid, the model at its current pose (no playback
// step) and the skeleton.
void drawScene(ModelInstance& instance, const OrbitCamera& camera, int width, int height,
               const SceneSettings& settings);

// The model part of drawScene under the current modelview matrix: turned +z up, scaled, drawn
// through the studio renderer (wireframe when asked), then its skeleton when asked.
void drawStandingModel(ModelInstance& instance, const SceneSettings& settings, float scale = 1.0f);

} // namespace viewer
