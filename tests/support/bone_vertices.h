// The vertices of an instance's body 0 as the games' pose places them: each stored vertex moved by
// its bone's transform from the last setupBones, body part after body part, in model space. The
// tests that hold a converted model to another reference read its pose through this.
#pragma once

#include "studio/math.h"
#include "studio/mesh_prepare.h"
#include "studio/model_instance.h"
#include "studio/pose.h"
#include "studio/records.h"

#include <vector>

namespace testsupport {

inline std::vector<Vec3> boneVertices(ModelInstance& instance) {
    std::vector<Vec3> out;
    instance.bodyNumber = 0;
    for (int part = 0; part < instance.header().bodyPartCount; ++part) {
        selectSubModel(instance, part);
        const SubModelRecord& sub = *instance.currentSubModel;
        for (int v = 0; v < sub.vertexCount; ++v) {
            const auto& p = *recordAt<PackedVec3>(instance.modelData, sub.vertexOffset, v);
            Vec3 posed;
            transformPoint({p.x, p.y, p.z},
                           boneTransforms[instance.modelData[sub.vertexBoneOffset + v]], posed);
            out.push_back(posed);
        }
    }
    return out;
}

} // namespace testsupport
