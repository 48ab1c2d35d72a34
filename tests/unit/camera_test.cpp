// Eye and target of the perspective camera in both modes.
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

TEST(Camera, PosesAtSeveralYaws) {
    struct Case {
        bool firstPerson;
        float yaw, pitch;
        Vec3 eye, target;
    };
    const float half = float(M_PI / 2);
    const Case cases[] = {
        // Third person: one unit behind against the yaw, one above the feet, looking at +0.5.
        {false, 0.0f, 0.0f, {0.0f, 1.2f, 1.0f}, {1.0f, 0.7f, 1.0f}},
        {false, -half, 0.3f, {1.0f, 1.2f, 0.0f}, {1.0f, 0.7f, 1.0f}},
        // First person: at the player, looking along yaw; yaw +90 looks towards -z.
        {true, half, 0.0f, {1.0f, 0.2f, 1.0f}, {1.0f, 0.2f, 0.0f}},
        {true,
         float(M_PI),
         float(-M_PI / 4),
         {1.0f, 0.2f, 1.0f},
         {1.0f - std::cos(float(M_PI / 4)), 0.2f - std::sin(float(M_PI / 4)), 1.0f}},
    };
    for (const Case& c : cases) {
        CameraState cam;
        cam.yaw = c.yaw;
        cam.pitch = c.pitch;
        PlayerState pl;
        pl.position = {1.0f, 0.2f, 1.0f};
        const CameraPose pose = cameraPose(cam, pl, c.firstPerson, 0.0f);
        SCOPED_TRACE(testing::Message() << "first person " << c.firstPerson << " yaw " << c.yaw);
        expectVec(pose.eye, c.eye.x, c.eye.y, c.eye.z);
        expectVec(pose.target, c.target.x, c.target.y, c.target.z);
    }
}

} // namespace
