// Per-normal light values and the per-draw chrome axis cache, on bone transforms set by hand.
#include "studio/lighting.h"
#include "studio/pose.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float pi = std::acos(-1.0f);

Mat3x4 transform(float ax, float ay, float az, Vec3 origin) {
    Mat3x4 m;
    Quat q;
    anglesToQuat({ax, ay, az}, q);
    quatToMatrix(q, m);
    m.m[0][3] = origin.x;
    m.m[1][3] = origin.y;
    m.m[2][3] = origin.z;
    return m;
}

// A model with `bones` bones: setupLighting reads only the bone count of the header.
struct HeaderOnly {
    explicit HeaderOnly(int bones) {
        header.boneCount = bones;
        instance.modelData = reinterpret_cast<std::uint8_t*>(&header);
    }
    ModelHeader header{};
    ModelInstance instance;
};

TEST(StudioLighting, LightValueTable) {
    HeaderOnly model(1);
    boneTransforms[0] = transform(0, 0, 0, {});
    setupLighting(model.instance);
    EXPECT_EQ(ambientLevel, 32);
    EXPECT_EQ(shadeLevel, 192.0f);
    EXPECT_NEAR(boneLightVectors[0].z, -1.0f, 1e-6f);

    // The light travels down -z, so a normal (0, 0, -c) has c = light . normal.
    struct Case {
        float c;
        float illum;
    } cases[] = {{-1, 224}, {-0.5f, 224}, {0, 160}, {0.5f, 96}, {1, 32}, {1.2f, 32}};
    for (const Case& k : cases)
        EXPECT_NEAR(vertexLightValue(0, 0, {0, 0, -k.c}), k.illum / 255.0f, 1e-5f) << "c " << k.c;

    // Flat shading ignores the normal; chrome alone does not.
    for (const Vec3& n : {Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{0, 0, 0}}) {
        EXPECT_NEAR(vertexLightValue(0, textureFlatShade, n), 0.7278f, 1e-4f);
        EXPECT_NEAR(vertexLightValue(0, textureFlatShade | textureChrome, n), 0.7278f, 1e-4f);
    }
    EXPECT_NEAR(vertexLightValue(0, textureChrome, {0, 0, 1}), 224 / 255.0f, 1e-5f);
}

TEST(StudioLighting, HalfTurnedBoneSwapsTheValues) {
    HeaderOnly model(2);
    boneTransforms[0] = transform(0, 0, 0, {1, 2, 3});
    boneTransforms[1] = transform(pi, 0, 0, {4, 5, 6});
    setupLighting(model.instance);
    EXPECT_NEAR(boneLightVectors[1].z, 1.0f, 1e-6f);
    const Vec3 towardLight{0, 0, 1}, away{0, 0, -1};
    EXPECT_NEAR(vertexLightValue(0, 0, towardLight), 224 / 255.0f, 1e-5f);
    EXPECT_NEAR(vertexLightValue(0, 0, away), 32 / 255.0f, 1e-5f);
    EXPECT_NEAR(vertexLightValue(1, 0, towardLight), 32 / 255.0f, 1e-5f);
    EXPECT_NEAR(vertexLightValue(1, 0, away), 224 / 255.0f, 1e-5f);
}

// The light is turned into a bone's axes by the inverse of the bone's rotation. A quarter turn
// about x is not its own inverse: it carries the bone's +y axis to model +z, which faces the light
// travelling down -z.
TEST(StudioLighting, LightEntersBoneSpaceByTheInverseRotation) {
    HeaderOnly model(1);
    boneTransforms[0] = transform(pi / 2, 0, 0, {0, 0, 0});
    setupLighting(model.instance);
    EXPECT_NEAR(vertexLightValue(0, 0, {0, 1, 0}), 224 / 255.0f, 1e-5f) << "faces the light";
    EXPECT_NEAR(vertexLightValue(0, 0, {0, -1, 0}), 32 / 255.0f, 1e-5f) << "faces away";
    EXPECT_NEAR(vertexLightValue(0, 0, {0, 0, 1}), 160 / 255.0f, 1e-5f) << "across the light";
}

TEST(StudioLighting, ChromeAxesAreComputedOncePerBonePerDraw) {
    ModelInstance instance;
    const float a = std::sqrt(0.5f);
    ++drawCounter;
    boneTransforms[0] = transform(0, 0, 0, {0, 0, 10}); // straight above the origin
    const ChromeCoord first = chromeTexCoords(instance, 0, {0, 1, 0});
    EXPECT_EQ(first.s, int((1 - a) * 32));
    EXPECT_EQ(first.t, int((1 + a) * 32));
    EXPECT_EQ(chromeStamp[0], drawCounter);
    const ChromeCoord up = chromeTexCoords(instance, 0, {0, 0, 1});
    EXPECT_EQ(up.s, 32);
    EXPECT_EQ(up.t, 32);

    // Later normals of the bone in the same draw reuse the axes, even if the transform moved.
    boneTransforms[0] = transform(0, 0, pi / 2, {0, 0, 10});
    const ChromeCoord cached = chromeTexCoords(instance, 0, {0, 1, 0});
    EXPECT_EQ(cached.s, first.s);
    EXPECT_EQ(cached.t, first.t);

    // The next draw computes them again, in the bone's new axes.
    ++drawCounter;
    const ChromeCoord next = chromeTexCoords(instance, 0, {0, 1, 0});
    EXPECT_EQ(next.s, int((1 + a) * 32));
    EXPECT_EQ(next.t, int((1 + a) * 32));
}

TEST(StudioLighting, ChromeAxesStayWholeForAnUprightCharactersBones) {
    ModelInstance instance;
    // Bone origins of a z-up character with its origin at the hips: spine, head, feet, arms out to
    // the sides, a hand reaching forward.
    const Vec3 offsets[] = {{0, 0, 20},   {2, 0, 60},  {0, 8, -40},
                            {0, -30, 45}, {0, 30, 45}, {25, 0, 0}};
    ++drawCounter;
    for (int b = 0; b < 6; ++b) {
        boneTransforms[b] = transform(0, 0, 0, offsets[b]);
        chromeTexCoords(instance, b, {0, 0, 1});
        const Vec3 &s = chromeAxisS[b], &t = chromeAxisT[b];
        EXPECT_NEAR(dot(s, s), 1.0f, 1e-5f) << "bone " << b;
        EXPECT_NEAR(dot(t, t), 1.0f, 1e-5f) << "bone " << b;
        EXPECT_NEAR(dot(s, t), 0.0f, 1e-5f) << "bone " << b;
    }
}

} // namespace
