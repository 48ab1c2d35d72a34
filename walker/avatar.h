// The character the player steers in mazerun: one studio model instance bound to the player.
//
// setupAvatar loads "homer.mdl" into an instance (sequence 0); drawAvatar places an instance at the
// player's position and heading and draws it, advancing its animation. The three sequence hooks
// are mazerun's part of GameRules: the timer and the wall probes change the character only
// through them.
#pragma once

#include "studio/model_instance.h"
#include "walker/game_state.h"

extern ModelInstance avatar;

inline constexpr float avatarScale = 0.005f; // model units to world units

// initModelInstance("homer.mdl", instance); a missing or broken model ends the program.
void setupAvatar(ModelInstance& instance);

// Push, translate to the player, turn by the heading about y, turn the model's +z up, scale,
// render, pop.
void drawAvatar(ModelInstance& instance, const PlayerState& player);

// mazerun's hooks on `avatar`.
int avatarSequence();
void selectAvatarSequence(int sequence);
void startAvatarBump(); // selects the bump sequence
