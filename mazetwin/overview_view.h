// The overview subwindow (view 0): the maze seen straight from above, following the character, with
// a blue triangle for what the perspective view sees and a red heading arrow in its lower-right
// corner.
#pragma once

#include "walker/game_state.h"

// Reshape callback: full-window viewport and a fixed 60-degree projection (near 0.5, far 100),
// independent of the perspective view's field of view. A zero height counts as 1.
void reshapeOverview(int width, int height);

// Looks straight down on the player from overviewEyeHeight, world -z up on screen; stores the
// player's x and z as the camera eye (the view cone's apex).
void placeOverviewCamera(CameraState& camera, const PlayerState& player);

// The translucent blue triangle at the eye, turned by the camera yaw, opening by the perspective
// view's field of view scaled by this window's aspect.
void drawViewCone(const CameraState& camera);

// The translucent red arrow in a 60x60 square at the lower-right corner, turned by the heading;
// restores the overview projection afterwards.
void drawHeadingArrow(const PlayerState& player, int windowWidth);

// Display callback of the overview subwindow.
void drawOverviewFrame();
