// The state only mazetwin has: its main window and one character instance per view.
//
// Everything else (player, camera, flags, per-view textures and lists, subwindow ids) is the shared
// walker state. Each view's instance belongs to that subwindow's GL context.
#pragma once

#include "studio/model_instance.h"
#include "world/maze_geometry.h"

extern int mainWindowId;
// View 0: the overview's character; view 1: the perspective view's. Both always play the same
// sequence; each advances its own frame when its view draws it.
extern ModelInstance viewAvatars[viewCount];
