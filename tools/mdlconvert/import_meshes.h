// Skinned mesh primitives as studio meshes: each glTF vertex on its heaviest joint, in that
// bone's rest space; triangles into strips (meshoptimizer); a submodel that would hold more
// vertices or normals than the format allows goes on in a further body part.
#pragma once

#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/import_skeleton.h"
#include "tools/mdlconvert/import_work.h"
#include "tools/modelwriter/model_writer.h"

#include <tiny_gltf.h>

#include <compare>
#include <cstdint>
#include <map>
#include <vector>

namespace mdlconvert::importing {

struct PointKey {
    int bone;
    float x, y, z;
    auto operator<=>(const PointKey&) const = default;
};

struct MeshBuilder {
    mdl::SubModelDesc sub;
    std::map<PointKey, int> vertexIndex;
    int normals = 0;
};

// Triangle corner lists of a primitive in its mode (lists, strips or fans), as glTF draws them.
std::vector<std::uint32_t> primitiveTriangles(const tinygltf::Model& m,
                                              const tinygltf::Primitive& p, std::size_t vertices,
                                              ImportWork& work);

// Strips by meshoptimizer over a triangle list of corners, cut at its restart index.
std::vector<mdl::TriangleCommand> stripCommands(const std::vector<unsigned>& list,
                                                const std::vector<mdl::CommandVertex>& corners);

// The primitive's triangles into parts.back() (and further parts when it is full), with skin slot
// `skinSlot` of `texture`.
void addPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const Skeleton& s,
                  const std::vector<int>& boneOfJoint, int skinSlot,
                  const mdl::TextureDesc& texture, std::vector<MeshBuilder>& parts,
                  ImportReport& report, ImportWork& work);

} // namespace mdlconvert::importing
