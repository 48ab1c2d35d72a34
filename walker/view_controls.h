// The arithmetic of mouse look and the field-of-view keys, apart from the toolkit callbacks.
#pragma once

#include "walker/game_state.h"

inline constexpr float pitchLimit = 0.7853982f; // 45 degrees
inline constexpr float minFovDegrees = 20.0f;
inline constexpr float maxFovDegrees = 130.0f;

// A drag of (dx, dy) pixels: one degree per pixel. Moving down lowers the pitch (kept within
// +-pitchLimit), moving right lowers the yaw (unlimited).
void applyDragLook(CameraState& camera, int dx, int dy);

// One PAGE_UP (narrower) or PAGE_DOWN (wider) step of the field of view, within 20..130 degrees.
// Returns false, changing nothing, at the limit.
bool stepFieldOfView(CameraState& camera, bool wider);
