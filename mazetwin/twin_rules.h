// mazetwin's GameRules record and the GL hooks it names.
#pragma once

#include "walker/game_rules.h"

extern const GameRules twinRules;

// Restores the perspective projection in the current window (the compass's last step).
void reprojectCurrentWindow();
// Selects the perspective subwindow and re-projects it (after a field-of-view key, whichever
// window has the keyboard).
void reprojectPerspectiveView();
// Fill or wireframe with texturing off, in the perspective subwindow and then the overview, which
// stays current.
void setPolygonModeInViews(unsigned mode);
