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

#include <algorithm>

// Light values on a 0-255 scale, set by setupLighting.
extern int ambientLevel;
extern float shadeLevel;
// Wrap factor of the diffuse term; values <= 1 act as 1.
extern float lambertFactor;
// Direction the light travels, in model space, and its per-channel colour.
extern Vec3 lightDirection;
extern Vec3 lightColour;
// What setupLighting sets lightDirection to: (0, 0, -1), straight down the model's -z, in both
// games; only the model viewer turns it (a unit vector).
extern Vec3 lightSourceDirection;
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

// The light values of the current draw, read once: a loop over a submodel's normals keeps them in
// registers instead of reloading the module-wide values after every colour it stores.
struct LightTerms {
    float ambient; // ambientLevel as a float
    float shade;   // shadeLevel
    float wrap;    // lambertFactor, at least 1
};
inline LightTerms currentLightTerms() {
    return {float(ambientLevel), shadeLevel, std::max(lambertFactor, 1.0f)};
}

// Light value in [0, 1] of a normal whose dot product with its bone's light vector is c (c = -1:
// the normal faces the light). The wrap factor lets light reach past the terminator: with 1.5
// every normal with c <= -0.5 is fully lit.
//
// Written as selects between values computed in any case, so that a loop over many normals has no
// branch in it and the compiler can work on several normals at once.
inline float diffuseLightValue(const LightTerms& terms, float c) {
    c = c > 1.0f ? 1.0f : c;
    const float wrapped = (c + terms.wrap - 1.0f) / terms.wrap;
    const float full = terms.ambient + terms.shade;
    const float shaded = full - terms.shade * wrapped;
    float illum = wrapped > 0.0f ? shaded : full;
    illum = illum <= 0.0f ? 0.0f : illum;
    illum = illum > 255.0f ? 255.0f : illum;
    return illum / 255.0f;
}

// Light value of every normal of a flat-shaded texture; the normal is not used.
inline float flatLightValue(const LightTerms& terms) {
    float illum = terms.ambient + terms.shade * 0.8f;
    if (illum > 255.0f) illum = 255.0f;
    return illum / 255.0f;
}

// Light value in [0, 1] of a normal of bone `bone` on a mesh whose texture has textureFlags.
inline float vertexLightValue(int bone, std::int32_t textureFlags, const Vec3& normal) {
    const LightTerms terms = currentLightTerms();
    if (textureFlags & textureFlatShade) return flatLightValue(terms);
    return diffuseLightValue(terms, dot(boneLightVectors[bone], normal));
}

// Computes bone `bone`'s chrome axes for the current draw and stamps it with drawCounter.
void computeChromeAxes(const ModelInstance& instance, int bone);

// One chrome texel coordinate from an axis . normal product: a unit normal gives 0 to 64. A damaged
// file's normal (or bone) can make the product huge or NaN, and converting such a float to int is
// undefined, so it is clamped first and NaN becomes 0.
inline int chromeTexel(float axisDotNormal) {
    const float texel = (axisDotNormal + 1.0f) * 32.0f;
    if (texel != texel) return 0;
    return int(std::clamp(texel, -1048576.0f, 1048576.0f));
}

// Chrome texel coordinates of a normal of bone `bone`; the bone's axes are computed on its first
// chrome normal of the draw.
inline ChromeCoord chromeTexCoords(const ModelInstance& instance, int bone, const Vec3& normal) {
    if (chromeStamp[bone] != drawCounter) computeChromeAxes(instance, bone);
    return {chromeTexel(dot(chromeAxisS[bone], normal)),
            chromeTexel(dot(chromeAxisT[bone], normal))};
}
