/*
 * Defines the state that the input handlers and the timer change and the frame reads. The rules
 * pointer starts null, so it must be set before any routine that reads through it.
 */
#include "walker/game_state.h"

#include "walker/game_rules.h"

CameraState camera;
PlayerState player;
int timerIntervalMs = 100;
bool localViewer = true;
int overviewClose = 0;
int firstPerson = 0;
bool moveForward = false, moveBackward = false, turnLeft = false, turnRight = false;
int lastMouseX = -1, lastMouseY = -1;
std::uint32_t prevTick = 0;
int viewWindowIds[2] = {0, 0};
const GameRules* rules = nullptr;

void resetWalkerDefaults() {
    camera = CameraState{};
    player = PlayerState{};
    timerIntervalMs = 100;
    localViewer = true;
    overviewClose = 0;
    firstPerson = 0;
    lastMouseX = -1;
    lastMouseY = -1;
}
