// Vertex lighting and chrome: light values per normal, chrome axes cached per bone per draw.
#include "studio/lighting.h"

#include "studio/pose.h"

#include <algorithm>

int ambientLevel = 0;
float shadeLevel = 0;
float lambertFactor = 1.5f;
Vec3 lightDirection;
Vec3 lightSourceDirection{0.0f, 0.0f, -1.0f};
Vec3 lightColour;
Vec3 boneLightVectors[maxBones];

// The chrome axes are d x ref and d x (d x ref), d being the direction from the model's origin to
// the bone. Model space is z up, x forward, y left, and an upright character's bones lie mostly
// above or below its origin (spine, head, legs) or out to the sides (arms), so d is rarely far
// from the vertical or the y axis. A horizontal diagonal between forward and left is parallel to
// neither; d turns as the bones swing, so the reflection moves with the animation.
const Vec3 chromeReferenceVector{0.70710678f, 0.70710678f, 0.0f};

int chromeStamp[maxBones];
Vec3 chromeAxisS[maxBones];
Vec3 chromeAxisT[maxBones];

int drawCounter = 0;

void setupLighting(const ModelInstance& instance) {
    shadeLevel = 192;
    ambientLevel = 32;
    lightDirection = lightSourceDirection;
    lightColour = {1.0f, 1.0f, 1.0f};
    const std::int32_t stored = instance.header().boneCount; // a copy, not a packed-field reference
    const int boneCount = std::min(stored, maxBones);
    for (int b = 0; b < boneCount; ++b)
        rotateByInverse(lightDirection, boneTransforms[b], boneLightVectors[b]);
}

void computeChromeAxes(const ModelInstance& instance, int bone) {
    const Mat3x4& transform = boneTransforms[bone];
    Vec3 d{transform.m[0][3] - instance.placeOrigin.x, transform.m[1][3] - instance.placeOrigin.y,
           transform.m[2][3] - instance.placeOrigin.z};
    normalizeVec3(d);
    Vec3 u, v;
    crossProduct(d, chromeReferenceVector, u);
    normalizeVec3(u);
    crossProduct(d, u, v);
    normalizeVec3(v);
    rotateByInverse(u, transform, chromeAxisT[bone]);
    rotateByInverse(v, transform, chromeAxisS[bone]);
    chromeStamp[bone] = drawCounter;
}
