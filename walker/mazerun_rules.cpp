// mazerun's constants and hooks: one character, console lines on, bump only in third person.
#include "walker/game_rules.h"

#include <GL/freeglut.h>

namespace {
void postRedisplay() { glutPostRedisplay(); }
} // namespace

const GameRules mazerunRules = {
    .probeDistance = 0.1f,
    .holdLimit = 6000,
    .lightPosition = {-5.0f, 20.0f, -5.0f, 0.0f},
    .firstPersonEyeRise = 0.0f,
    .printsConsole = true,
    .bumpInFirstPerson = false,
    .compass = {.labelColour = {1.0f, 1.0f, 1.0f},
                .lineWidth = 2.0f,
                .labelsBlended = false,
                .labelsForceBlack = true,
                .reprojectAfter = false},
    .avatarSequence = nullptr,
    .timerSelectSequence = nullptr,
    .startBump = nullptr,
    .requestRedisplay = postRedisplay,
};

const GameRules* rules = &mazerunRules;
