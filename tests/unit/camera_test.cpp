#include "walker/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

TEST(Camera, ThirdPersonSitsBehindAndAbove) {
    CameraState cam;
    PlayerState pl;
    pl.position = {2.0f, 0.2f, -3.0f};
    cam.yaw = float(M_PI / 2); // looking towards -z
    cam.pitch = 0.5f;          // not used in third person
    const CameraPose pose = cameraPose(cam, pl, false, 0.0f);
    expectVec(pose.target, 2.0f, 0.7f, -3.0f);
    expectVec(pose.eye, 2.0f, 1.2f, -2.0f);
}

TEST(Camera, FirstPersonLooksAlongYawAndPitch) {
    CameraState cam;
    PlayerState pl;
    cam.yaw = 0.0f;
    cam.pitch = float(M_PI / 4);
    CameraPose pose = cameraPose(cam, pl, true, 0.0f);
    expectVec(pose.eye, 0.0f, 0.2f, 0.0f);
    expectVec(pose.target, std::cos(float(M_PI / 4)), 0.2f + std::sin(float(M_PI / 4)), 0.0f);
    pose = cameraPose(cam, pl, true, 0.2f); // mazetwin's higher eye
    EXPECT_NEAR(pose.eye.y, 0.4f, 1e-6f);
}

} // namespace
