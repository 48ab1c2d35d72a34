// Per-vertex lighting and chrome texture coordinates of a studio model.
//
// Normals stay in their bone's axes as stored in the file. Instead of turning every normal into
// model space, setupLighting turns the one directional light into each bone's axes once per draw,
// so a normal costs one dot product. Chrome meshes take their texture coordinates from two per-bone
// axes, computed on a bone's first chrome normal in a draw and cached for the rest of it, keyed by
// drawCounter (which drawModel bumps at the start of every draw).
//
// All values here are module-wide and shared by every instance; the routines are not reentrant.
#pragma once

#include "studio/math.h"
#include "studio/model_instance.h"
#include "studio/records.h"

// Light values on a 0-255 scale, set by setupLighting.
extern int ambientLevel;
extern float shadeLevel;
// Wrap factor of the diffuse term; values <= 1 act as 1.
extern float lambertFactor;
// Direction the light travels, in model space, and its per-channel colour.
extern Vec3 lightDirection;
extern Vec3 lightColour;
// lightDirection in each bone's axes.
extern Vec3 boneLightVectors[maxBones];

// Fixed direction the chrome axes are built from (see lighting.cpp for why this one).
extern const Vec3 chromeReferenceVector;
// Per bone: the drawCounter value at which its chrome axes were computed, and the axes.
extern int chromeStamp[maxBones];
extern Vec3 chromeAxisS[maxBones];
extern Vec3 chromeAxisT[maxBones];

// Grows by one at the start of every drawModel.
extern int drawCounter;

struct ChromeCoord {
    int s = 0, t = 0; // texel coordinates, normally 0 to 64
};

// Sets the light values and fills boneLightVectors from boneTransforms.
void setupLighting(const ModelInstance& instance);

// Light value in [0, 1] of a normal of bone `bone` on a mesh whose texture has textureFlags.
float vertexLightValue(int bone, std::int32_t textureFlags, const Vec3& normal);

// Chrome texel coordinates of a normal of bone `bone`.
ChromeCoord chromeTexCoords(const ModelInstance& instance, int bone, const Vec3& normal);
