// mazerun's constants and hooks: one character, console lines on, bump only in third person.
#include "walker/avatar.h"
#include "walker/frame.h"
#include "walker/game_rules.h"

#include <GL/freeglut.h>

// The designated initialisers must keep the declaration order of GameRules. With holdLimit 6000, a
// timer value of 5999 still holds the bump and 6000 ends it. The compass gets no reproject hook
// because each frame sets its own projection before drawing.
const GameRules mazerunRules = {
    .probeDistance = 0.1,
    .holdLimit = 6000,
    .lightPosition = {-5.0f, 20.0f, -5.0f, 0.0f},
    .firstPersonEyeRise = 0.0f,
    .printsConsole = true,
    .bumpInFirstPerson = false,
    .frameSetsProjectionAndLight = true,
    .compass = {.labelColour = {1.0f, 1.0f, 1.0f},
                .lineWidth = 2.0f,
                .labelsBlended = false,
                .labelsForceBlack = true,
                .reproject = nullptr},
    .avatarSequence = avatarSequence,
    .timerSelectSequence = selectAvatarSequence,
    .startBump = startAvatarBump,
    .requestRedisplay = glutPostRedisplay,
    .reprojectPerspective = reprojectCurrentWindow,
    .setPolygonMode = applyPolygonMode,
    .printHelp = nullptr,
};
