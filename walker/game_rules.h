// What differs between mazerun and mazetwin, in one record per program.
//
// Every shared routine (motion step, probes, lights, camera, keys, compass) reads its constants and
// calls its hooks through `rules`, so each routine is written once. A program points `rules` at its
// own record before it sets anything up.
#pragma once

#include "world/compass.h"

struct GameRules {
    double probeDistance;     // offset of every wall probe (mazerun 0.1, mazetwin 0.12)
    int holdLimit;            // bump hold ends when the timer value reaches this
    float lightPosition[4];   // GL_POSITION of light 0
    float firstPersonEyeRise; // first-person eye above the player's position
    bool printsConsole;       // timing and sequence lines of the timer
    bool bumpInFirstPerson;   // whether a wall hit in first person starts the bump
    // Whether the perspective frame sets its projection and light itself (mazerun) or keeps what
    // the reshape callback, the compass and the start-up gave it (mazetwin).
    bool frameSetsProjectionAndLight;
    CompassStyle compass;

    // The sequence the timer tests (the perspective view's character).
    int (*avatarSequence)();
    // Sets a sequence from the timer on every character, in the program's order.
    void (*timerSelectSequence)(int sequence);
    // The wall-hit effect: starts the bump on every character (only called when it does not
    // already play).
    void (*startBump)();
    // Asks for the next frame of every window that shows the game.
    void (*requestRedisplay)();
    // Re-applies the perspective projection after a field-of-view change (the program selects the
    // perspective window first if it has several).
    void (*reprojectPerspective)();
    // Fill (GL_FILL) or wireframe (GL_LINE) with texturing off, in every view.
    void (*setPolygonMode)(unsigned mode);
    // H prints the help text where a program has one; nullptr: H does nothing.
    void (*printHelp)();
};

// The running program's rules; main sets it before anything else.
extern const GameRules* rules;
extern const GameRules mazerunRules;
