// The node hierarchy as the model's bones: the joints of every skin a mesh uses (merged into one
// skeleton), the animated nodes that carry rigid meshes, and one still bone for rigid meshes under
// neither; each bone's rest transform (or the one our export recorded), ordered parents first.
//
// A bone is rigid: its frame is the node's global transform in model space with any scale taken
// out, and the scale at rest is baked into the vertices bound to it. A scale that is not uniform,
// or that the animations change, cannot be carried by a bone; such bones are counted.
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

// Each node's parent (-1 for a root); a child named twice, a missing child or a cycle fails.
std::vector<int> parentsOf(const tinygltf::Model& m);

// Each node's global matrix at rest (glTF space).
std::vector<M4> restGlobals(const tinygltf::Model& m, const std::vector<int>& parents);

// The rigid part of a matrix (its rotation with the scale taken out, its translation).
M4 rigidPart(const M4& a);

// Of the lengths of a matrix's three columns, the largest over the smallest (1 for a uniform or
// no scale).
double scaleSpread(const M4& a);

// A mesh as a node draws it: skinned (skin >= 0) or rigid on the bone of its node.
struct MeshUse {
    int node = -1, mesh = -1, skin = -1;
    int bone = -1; // rigid meshes: the bone they move with
};

// Every node with a mesh, in node order; a missing mesh or skin fails.
std::vector<MeshUse> meshUses(const tinygltf::Model& m);

// The bones: bone -> node (-1 for the still bone), parents first.
struct BoneNodes {
    std::vector<int> node;
    std::vector<int> parent; // bone -> parent bone or -1
};

// The joints of every skin a mesh uses, then the animated nodes carrying rigid meshes, then the
// still bone if a rigid mesh has neither a joint nor an animated node above it; fills each rigid
// use's bone. Fails past the format's bones.
BoneNodes chooseBones(const tinygltf::Model& m, const std::vector<int>& parents,
                      std::vector<MeshUse>& uses);

struct Skeleton {
    std::vector<int> jointNode;     // bone -> node (-1: the still bone)
    std::vector<int> boneOfNode;    // node -> bone or -1
    std::vector<int> parentNode;    // node -> parent node or -1
    std::vector<int> parentBone;    // bone -> parent bone or -1
    std::vector<M4> restGlobal;     // node -> global matrix at rest (glTF space)
    M4 toModel;                     // glTF space into the model's: the axes' turn and the size
    std::vector<M4> restModel;      // bone -> the bone's rest transform in model space (rigid)
    std::vector<Angles> restAngles; // bone -> default rotation angles
    std::vector<int> posedNodes;    // the nodes the bones' globals depend on, parents first
    int unevenScale = 0;            // bones whose rest scale is not uniform
    std::vector<bool> recordedRest; // bone -> its rest values are the ones our export recorded
};

// The skeleton of the bones with `toModel`, its bones appended to the model.
Skeleton buildSkeleton(const tinygltf::Model& m, const BoneNodes& bones, std::vector<int> parents,
                       std::vector<M4> restGlobal, const M4& toModel, mdl::ModelDesc& model);

} // namespace mdlconvert::importing
