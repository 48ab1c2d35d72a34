// The program-wide game state both programs share: the player, the camera, the held keys and the
// toggles. It lives for the whole run; initWalkerState sets the defaults.
#pragma once

#include "studio/math.h"

#include <cstdint>

struct PlayerState {
    Vec3 position{0.0f, 0.2f, 0.0f};
    float heading = 0.0f; // radians; forward is (cos heading, 0, sin(-heading))
    float speed = 0.5f;   // world units per second
};

struct CameraState {
    Vec3 eye{0.0f, 0.8f, 0.0f};
    float yaw = 0.0f;   // radians, same convention as the heading; never clamped
    float pitch = 0.0f; // radians, kept within +-0.7853982
    float fovDegrees = 60.0f;
};

extern CameraState camera;
extern PlayerState player;
extern int timerIntervalMs;
extern bool localViewer;
extern int overviewClose;
extern int firstPerson;
extern bool moveForward, moveBackward, turnLeft, turnRight; // held-key flags
extern int lastMouseX, lastMouseY;
extern std::uint32_t prevTick; // tick of the last ordinary timer step
extern int viewWindowIds[2];   // mazetwin's subwindows; unused by mazerun

// Resets the variable defaults (not the held-key flags nor prevTick). initWalkerState also sets
// the fixed GL state; this half needs no context and is what tests call.
void resetWalkerDefaults();
