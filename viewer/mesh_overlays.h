// What the normals view and the UV view draw, computed from the model on the CPU: each vertex
// normal of the drawn submodels as a short segment at the current pose, and the triangles of the
// meshes that use a texture, in that texture's texel coordinates.
#pragma once

#include "studio/math.h"
#include "studio/model_instance.h"

#include <array>
#include <utility>
#include <vector>

namespace viewer {

struct Segment {
    Vec3 from, to; // model space
};
// Poses the instance (setupBones) and gives, once per vertex and normal pair of the submodels its
// body number selects, a segment from the vertex along its normal, `length` long.
std::vector<Segment> normalSegments(ModelInstance& instance, float length);

// The distinct (vertex, normal) pairs a submodel's strips and fans use, in first-use order: found
// once per model, then used every frame.
using VertexNormal = std::pair<int, int>;
std::vector<VertexNormal> vertexNormalPairs(const ModelInstance& instance,
                                            const SubModelRecord& sub);
// Appends two points a pair (the vertex, and `length` along its normal) for the pose in
// boneTransforms (the one just drawn), without posing again.
void appendNormalLines(const ModelInstance& instance, const SubModelRecord& sub,
                       const std::vector<VertexNormal>& pairs, float length,
                       std::vector<Vec3>& points);

struct UvTriangle {
    std::array<float, 6> st; // three (s, t) pairs in texels, t down from the texture's top
};
// The triangles, from every submodel of every body part, of the meshes whose skin slot shows
// texture `texture` in the instance's skin family.
std::vector<UvTriangle> uvTriangles(const ModelInstance& instance, int texture);
// The triangles' edges as line ends (s, t, s, t per edge), each edge once however many triangles
// share it, in either direction: neighbours share edges, and submodels often share a whole layout.
std::vector<float> uvEdgeLines(const std::vector<UvTriangle>& triangles);

struct Fit {
    float left = 0, top = 0, scale = 1;
};
// A texture of w x h placed in an area of areaW x areaH at the largest whole-number (or, when it
// does not fit at 1:1, fractional) scale, centred.
Fit fitTexture(int w, int h, int areaW, int areaH);

} // namespace viewer
