// The set-up both corner overlays share (the compass and mazetwin's heading arrow): a 60x60 pixel
// viewport in the window's lower-right corner with a square orthographic frame, alpha blending on,
// and lighting and depth testing off. Each overlay restores what it needs itself.
#pragma once

// halfExtent: the frame spans -halfExtent..halfExtent on both axes.
void beginCornerOverlay(int windowWidth, double halfExtent);
