/*
 * Derives the eye and target from the player's position and the camera's angles in radians, then
 * stores the eye and multiplies the view into the current GL matrix.
 */
#include "walker/camera.h"

#include "walker/game_rules.h"

#include <GL/glu.h>
#include <cmath>

CameraPose cameraPose(const CameraState& cam, const PlayerState& pl, bool firstPersonView,
                      float firstPersonEyeRise) {
    const Vec3 p = pl.position;
    CameraPose pose;
    if (firstPersonView) {
        const float eyeY = p.y + firstPersonEyeRise;
        const float cp = std::cos(cam.pitch);
        pose.eye = {p.x, eyeY, p.z};
        pose.target = {p.x + std::cos(cam.yaw) * cp, eyeY + std::sin(cam.pitch),
                       p.z + std::sin(-cam.yaw) * cp};
    } else {
        pose.target = {p.x, p.y + 0.5f, p.z};
        // The eye trails one unit behind the yaw direction, and pitch plays no part. With the
        // player at the origin and yaw 0, the target is (0, 0.5, 0) and the eye (-1, 1, 0).
        pose.eye = {p.x - std::cos(cam.yaw), pose.target.y + 0.5f, p.z - std::sin(-cam.yaw)};
    }
    return pose;
}

void placeCamera(CameraState& cam, const PlayerState& pl) {
    const CameraPose pose = cameraPose(cam, pl, firstPerson != 0, rules->firstPersonEyeRise);
    cam.eye = pose.eye;
    gluLookAt(pose.eye.x, pose.eye.y, pose.eye.z, pose.target.x, pose.target.y, pose.target.z, 0.0,
              1.0, 0.0);
}
