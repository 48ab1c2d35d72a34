// The timer's motion step: time since the last step, walking with wall probes, turning, the bump
// hold and the character's idle / walking / bump sequences.
//
// motionStep is pure apart from the program's hooks (sequence reads and selects, and the wall-hit
// effect behind probeWall), so tests drive it with exact ticks. onTimer (timer.h) is the glue that
// reads the clock, prints the lines and re-arms the timer. Both programs run this same step; their
// differences come from GameRules.
#pragma once

#include "walker/game_rules.h"
#include "walker/game_state.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int idleSequence = 0;
inline constexpr int walkSequence = 3;
inline constexpr int bumpSequence = 20;

struct HeldKeys {
    bool forward = false;
    bool backward = false;
    bool left = false;
    bool right = false;
};

// What one step reads and updates.
struct MotionState {
    PlayerState player;
    float yaw = 0.0f; // the camera's yaw turns with the heading
    std::uint32_t prevTick = 0;
    HeldKeys keys;
};

struct TimerStep {
    int nextValue = 0;              // the value to re-arm the timer with (bump hold counter)
    std::vector<std::string> lines; // console lines, in order, each ending in "\n"
};

// One timer firing at `tick` with the timer value `value`. rearm, when given, is called with the
// next value at the point where the timer re-arms: in the bump hold, or before the motion.
TimerStep motionStep(MotionState& state, std::uint32_t tick, int value, const GameRules& rules,
                     void (*rearm)(int value) = nullptr);

// The wall-hit effect installed with setWallHitHook: starts the bump through the rules, except in
// first person when the rules say a hit there does not bump, and while a bump already plays.
// Reads `rules` and `firstPerson`.
void wallHitEffect();
