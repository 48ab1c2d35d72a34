// The perspective camera: third person behind the character or first person at its eyes.
//
// cameraPose is the pure part (eye and target from the camera and player); placeCamera stores the
// eye and applies it with gluLookAt.
#pragma once

#include "walker/game_state.h"

struct CameraPose {
    Vec3 eye;
    Vec3 target;
};

// firstPersonEyeRise lifts the first-person eye above the player position (mazetwin: 0.2).
CameraPose cameraPose(const CameraState& camera, const PlayerState& player, bool firstPerson,
                      float firstPersonEyeRise);

void placeCamera(CameraState& camera, const PlayerState& player);
