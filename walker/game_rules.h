// What differs between mazerun and mazetwin, in one record per program.
//
// Every shared routine (motion step, probes, lights, camera, compass) reads its constants and calls
// its hooks through `rules`, so each routine is written once. A program points `rules` at its own
// record before it sets anything up.
#pragma once

struct CompassStyle {
    float labelColour[3]; // set before the labels are drawn
    float lineWidth;
    bool labelsBlended;   // blending stays on while the labels are drawn
    bool labelsForceBlack; // drawStrokeText sets black itself instead of taking the caller's colour
    bool reprojectAfter;  // re-project the perspective view at the end of the overlay
};

struct GameRules {
    float probeDistance;      // offset of every wall probe
    int holdLimit;            // bump hold ends when the timer value reaches this
    float lightPosition[4];   // GL_POSITION of light 0
    float firstPersonEyeRise; // first-person eye above the player's position
    bool printsConsole;       // timing and sequence lines of the timer
    bool bumpInFirstPerson;   // whether a wall hit in first person starts the bump
    CompassStyle compass;

    // The sequence the timer tests (the perspective view's character).
    int (*avatarSequence)();
    // Sets a sequence from the timer on every character, in the program's order.
    void (*timerSelectSequence)(int sequence);
    // The wall-hit effect of a probe: starts the bump where the program's rules allow it.
    void (*startBump)();
    // Asks for the next frame of every window that shows the game.
    void (*requestRedisplay)();
};

extern const GameRules* rules;
extern const GameRules mazerunRules;
