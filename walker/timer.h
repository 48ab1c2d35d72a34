// The motion timer: a one-shot toolkit timer that re-arms itself every timerIntervalMs.
#pragma once

// Reads the tick, runs motionStep on the program-wide state (which re-arms the timer with the
// step's value before it moves anything), prints and flushes each console line and asks for a
// redisplay.
void onTimer(int value);

// How the timer is armed: glutTimerFunc in the programs; tests install a recorder. nullptr restores
// glutTimerFunc.
using TimerArm = void (*)(unsigned intervalMs, void (*callback)(int), int value);
void setTimerArm(TimerArm arm);
