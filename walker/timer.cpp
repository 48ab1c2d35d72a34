// Toolkit glue of the motion timer; the step itself is motionStep (motion.h).
#include "walker/timer.h"

#include "studio/tick_clock.h"
#include "walker/game_rules.h"
#include "walker/game_state.h"
#include "walker/motion.h"

#include <GL/freeglut.h>
#include <cstdio>

namespace {

TimerArm armTimer = glutTimerFunc;

void rearm(int value) {
    armTimer(unsigned(timerIntervalMs), onTimer, value);
}

} // namespace

void setTimerArm(TimerArm arm) {
    armTimer = arm ? arm : glutTimerFunc;
}

void onTimer(int value) {
    MotionState state{
        player, camera.yaw, prevTick, {moveForward, moveBackward, turnLeft, turnRight}};
    const TimerStep step = motionStep(state, currentTick(), value, *rules, rearm);
    player = state.player;
    camera.yaw = state.yaw;
    prevTick = state.prevTick;
    // Flushed per line so a pipe or a test sees each line when it happens.
    for (const std::string& line : step.lines) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    rules->requestRedisplay();
}
