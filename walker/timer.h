// The motion timer: a one-shot toolkit timer that re-arms itself every timerIntervalMs.
#pragma once

// Reads the tick, runs motionStep on the program-wide state, prints and flushes each console line,
// re-arms itself with the step's value and asks for a redisplay.
void onTimer(int value);
