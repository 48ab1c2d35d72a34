// The node hierarchy and the skin's joints as the model's bones: each node's rest transform, the
// bones ordered parents first, their default values (or those our export recorded) and the
// transforms that take a joint's glTF space into the bone's.
#pragma once

#include "tools/mdlconvert/import_matrix.h"
#include "tools/mdlconvert/import_work.h"
#include "tools/modelwriter/model_writer.h"

#include <tiny_gltf.h>

#include <vector>

namespace mdlconvert::importing {

struct Trs {
    double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
};

Trs nodeTrs(const tinygltf::Node& n);
M4 nodeLocal(const tinygltf::Node& n);

struct Skeleton {
    std::vector<int> jointNode;     // bone -> node
    std::vector<int> boneOfNode;    // node -> bone or -1
    std::vector<int> parentNode;    // node -> parent node or -1
    std::vector<M4> restGlobal;     // node -> global matrix at rest (glTF space)
    std::vector<M4> inverseBind;    // bone -> inverse bind matrix
    std::vector<M4> pre;            // bone -> from the parent bone's (or model) space to the
                                    // joint node's parent space, at rest
    std::vector<M4> restModel;      // bone -> the bone's rest transform in model space (rigid)
    std::vector<Angles> restAngles; // bone -> default rotation angles
};

// Each node's parent (-1 for a root); a child named twice, a missing child or a cycle fails.
std::vector<int> parentsOf(const tinygltf::Model& m);

// The file's one skin, within the format's bones.
const tinygltf::Skin& theSkin(const tinygltf::Model& m);

// The skeleton of the skin, its bones appended to the model.
Skeleton buildSkeleton(const tinygltf::Model& m, const tinygltf::Skin& skin, ImportWork& work,
                       mdl::ModelDesc& model);

} // namespace mdlconvert::importing
