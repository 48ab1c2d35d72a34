// What makes the shared walker routines behave as mazetwin: a longer probe, a shorter bump hold,
// its own light, a higher first-person eye, a silent console, a bump in first person too, two
// characters kept on the same sequence, and redraws of all three windows.
#include "mazetwin/twin_rules.h"

#include "mazetwin/help_text.h"
#include "mazetwin/main_window.h"
#include "mazetwin/twin_state.h"
#include "walker/frame.h"
#include "walker/game_state.h"
#include "walker/motion.h"

#include <GL/freeglut.h>

namespace {

// The perspective view's character decides; both always agree.
int perspectiveSequence() {
    return viewAvatars[1].currentSequence();
}

// The timer sets the perspective view's character first.
void selectOnBothFromTimer(int sequence) {
    viewAvatars[1].selectSequence(sequence);
    viewAvatars[0].selectSequence(sequence);
}

// A wall hit sets the overview's character first.
void startBumpOnBoth() {
    viewAvatars[0].selectSequence(bumpSequence);
    viewAvatars[1].selectSequence(bumpSequence);
}

// After a field-of-view key, whichever window has the keyboard: the perspective subwindow is
// selected and re-projected.
void reprojectPerspectiveView() {
    glutSetWindow(viewWindowIds[1]);
    reprojectCurrentWindow();
}

// Fill or wireframe in the perspective subwindow and then the overview, which stays current.
void setPolygonModeInViews(unsigned mode) {
    for (int view : {1, 0}) {
        glutSetWindow(viewWindowIds[view]);
        applyPolygonMode(mode);
    }
}

} // namespace

const GameRules twinRules = {
    .probeDistance = 0.12,
    .holdLimit = 4500,
    .lightPosition = {-5.0f, 20.0f, -8.0f, 0.0f},
    .firstPersonEyeRise = 0.2f,
    .printsConsole = false,
    .bumpInFirstPerson = true,
    .frameSetsProjectionAndLight = false,
    .compass = {.labelColour = {1.0f, 0.4f, 0.4f},
                .lineWidth = 1.0f,
                .labelsBlended = true,
                .labelsForceBlack = false,
                .reproject = reprojectCurrentWindow},
    .avatarSequence = perspectiveSequence,
    .timerSelectSequence = selectOnBothFromTimer,
    .startBump = startBumpOnBoth,
    .requestRedisplay = redisplayAllWindows,
    .reprojectPerspective = reprojectPerspectiveView,
    .setPolygonMode = setPolygonModeInViews,
    .printHelp = printHelp,
};
