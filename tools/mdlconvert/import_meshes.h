// Mesh primitives as studio meshes, in two steps.
//
// Reading (readPrimitive): every glTF vertex in model space at rest, before the size is applied,
// on one bone: a skinned vertex on its heaviest joint (through its own skin's inverse bind
// matrix), a rigid mesh's vertices on the bone of its node; normals (made flat per triangle where
// the file has none, as glTF asks), texture coordinates with KHR_texture_transform applied, vertex
// colours, triangles.
//
// Building (buildBodyParts): the vertices into their bones' spaces, triangles simplified where a
// triangle budget asks for it (meshoptimizer, each bone's region on its own with its borders and
// seams kept), into strips; a submodel that would hold more vertices or normals than the format
// allows goes on in a further body part.
#pragma once

#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/import_skeleton.h"
#include "tools/mdlconvert/import_work.h"
#include "tools/modelwriter/model_writer.h"

#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mdlconvert::importing {

struct SourcePrimitive {
    int material = -1;
    std::vector<double> positions; // x y z per vertex, model space at rest, unscaled
    std::vector<double> normals;   // x y z per vertex (model space, unit); empty: flat
    std::vector<double> texCoords; // u v per vertex; empty: none
    std::vector<float> colours;    // r g b per vertex (linear 0..1); empty: none
    std::vector<int> bone;         // per vertex
    std::vector<char> spread;      // per vertex: weighted to more than one joint
    std::vector<std::uint32_t> triangles;
};

struct SourceMesh {
    std::string name, partName;
    std::vector<SourcePrimitive> primitives;
};

// What reading the meshes found and left behind.
struct MeshNotes {
    int morphTargets = 0;    // primitives whose shape keys were dropped
    int flatNormals = 0;     // primitives without normals, given flat ones
    int otherPrimitives = 0; // points and lines, which have no place in a studio mesh
};

// Triangle corner lists of a primitive in its mode (lists, strips or fans), as glTF draws them.
std::vector<std::uint32_t> primitiveTriangles(const tinygltf::Model& m,
                                              const tinygltf::Primitive& p, std::size_t vertices,
                                              ImportWork& work);

// Strips by meshoptimizer over a triangle list of corners, cut at its restart index.
std::vector<mdl::TriangleCommand> stripCommands(const std::vector<unsigned>& list,
                                                const std::vector<mdl::CommandVertex>& corners);

// The mesh a node draws, read at rest with the skeleton's toModel.
SourceMesh readMesh(const tinygltf::Model& m, const MeshUse& use, const Skeleton& bones,
                    ImportWork& work, MeshNotes& notes);

// Triangles of all meshes.
std::size_t triangleCount(const std::vector<SourceMesh>& meshes);

// Keeps about `target` of the meshes' triangles (each primitive its share), by meshoptimizer's
// simplifier within each bone's region, the regions' borders (with `boneBorders`; else the whole
// primitive as one region) and the texture seams kept in place.
void simplifyMeshes(std::vector<SourceMesh>& meshes, std::size_t target, bool boneBorders = true);

// How a primitive is textured: its skin slot and texture size, and for baked vertex colours the
// texel of each colour (colourKey of a triangle's mean colour) in that texture.
struct PrimitiveTexture {
    int slot = 0;
    int width = 1, height = 1;
    std::map<std::uint32_t, std::array<int, 2>> colourTexel;
};
std::uint32_t colourKey(const float rgb[3]);

struct BuiltParts {
    std::vector<mdl::BodyPartDesc> parts;
    int vertices = 0, spreadVertices = 0, triangles = 0;
};

// The meshes as body parts of the model at size `size`, each primitive with its texture (in the
// order of the meshes and their primitives).
BuiltParts buildBodyParts(const std::vector<SourceMesh>& meshes, const Skeleton& s, double size,
                          const std::vector<std::vector<PrimitiveTexture>>& textures);

// What the games' draw spends on the parts (their validator's draw work).
std::int64_t drawWork(const std::vector<mdl::BodyPartDesc>& parts);

} // namespace mdlconvert::importing
