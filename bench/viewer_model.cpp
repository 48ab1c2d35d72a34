/*
 * Takes heavyModel() and swaps the geometry of each body part's only mesh for stacked rings,
 * leaving skeleton, animation and textures as they were. Vertices and normals are written in the
 * same order, so one index serves both in the strips.
 */
#include "viewer_model.h"

#include "heavy_model.h"
#include "studio/records.h"

#include <cmath>
#include <numbers>

mdl::ModelDesc viewerHeavyModel() {
    mdl::ModelDesc model = heavyModel();
    constexpr int around = 32, rings = maxSubModelVertices / around; // 32 x 64 = 2048
    for (int part = 0; part < heavyBodyParts; ++part) {
        mdl::SubModelDesc& sub = model.bodyParts[std::size_t(part)].subModels[0];
        mdl::MeshDesc& mesh = sub.meshes[0];
        sub.vertices.clear(), sub.vertexBones.clear();
        mesh.normals.clear(), mesh.normalBones.clear(), mesh.commands.clear();
        for (int ring = 0; ring < rings; ++ring) {
            // Parts start 32 bones apart and wrap: part 1 uses bones 32 to 95, part 3 uses 96 to
            // 127 and then 0 to 31.
            const int bone = (part * rings / 2 + ring) % maxBones;
            for (int k = 0; k < around; ++k) {
                const float a = 2 * std::numbers::pi_v<float> * float(k) / around;
                sub.vertices.push_back({std::cos(a), std::sin(a), 0.2f * float(ring % 2)});
                sub.vertexBones.push_back(bone);
                mesh.normals.push_back({std::cos(a), std::sin(a), 0});
                mesh.normalBones.push_back(bone);
            }
        }
        for (int ring = 0; ring + 1 < rings; ++ring) {
            mdl::TriangleCommand strip;
            // The extra step at k = 32 wraps to column 0 and closes the ring, giving 66 strip
            // vertices.
            for (int k = 0; k <= around; ++k)
                for (int r : {ring, ring + 1}) {
                    const int v = r * around + k % around;
                    strip.vertices.push_back({v, v, 0, 0});
                }
            mesh.commands.push_back(strip);
        }
    }
    return model;
}
