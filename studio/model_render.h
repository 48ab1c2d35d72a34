// The one call a display callback makes to show a studio model in the current frame.
//
// renderModelInstance sets the model's depth state, resets the blenders, advances the playback by
// the time since the instance was last drawn (read from the tick clock) and draws the model
// between an attribute push and pop, so the scene's lighting, enables, texture binding and current
// colour survive the draw. The caller places the model with the modelview matrix beforehand.
#pragma once

#include "studio/model_instance.h"

#include <cstdint>

inline constexpr float modelDepthNear = 0.0f;
// The GL clamps this to 1.
inline constexpr float modelDepthFar = 10.0f;

// Depth test GL_LEQUAL, depth range near..far, depth writes on. Stays in effect after the draw.
void applyModelDepthState();

// Steps the playback by the time from the instance's last draw to `tick` and records the draw at
// `tick`. The elapsed time is the unsigned 32-bit difference of the ticks, so it stays exact at any
// uptime and across the tick's wrap; the first draw sees the whole tick (stepFrame caps it).
void advancePlayback(ModelInstance& instance, std::uint32_t tick);

void renderModelInstance(ModelInstance& instance);

// renderModelInstance without its playback half: the depth state, then the guarded draw at the
// instance's current frame and blend positions. For callers that set those themselves (a viewer
// stepping frames and moving blenders); the picture is the one the games draw at that pose.
void drawModelInstanceAsPosed(ModelInstance& instance);
