// Builds a submodel's vertices, normals and triangle commands from lofted surfaces.
//
// Every part of the character is a loft: a row of rings (ellipses or rounded rectangles) swept
// along a path, each ring tied to one bone. Neighbouring rings become one triangle strip around
// the part, and the ends are closed with triangle fans (a flat cap or a smooth pole). Normals are
// taken from the surface itself, so tapering parts shade correctly; texture coordinates wrap the
// ring around its texture region. Vertices and normals are stored in their bone's space as the
// model format wants, from the bone's rest transform. Triangles are wound clockwise seen from
// outside, the way the renderer's culled face expects.
#pragma once

#include "tools/character/skeleton.h"
#include "tools/modelwriter/model_writer.h"

#include <functional>
#include <string>
#include <vector>

namespace character {

// A rectangle of one skin slot's texture, in texel coordinates (edges, not centres).
struct Region {
    int slot = 0;
    int s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};

struct Ring {
    Vec3 centre;
    Vec3 u{1, 0, 0}, v{0, 1, 0}; // unit axes of the ring's plane; angle 0 lies along u
    float ru = 1, rv = 1;        // radii along u and v
    int bone = 0;
    float t = 0; // position along the region's t range, 0..1
};

enum class CapKind { None, Flat, Pole };

struct Cap {
    CapKind kind = CapKind::None;
    float pole = 0;                 // Pole: how far the tip lies beyond the ring along the loft
    const Region* planar = nullptr; // Flat: spread the disc over this region instead of a row
};

struct Loft {
    std::vector<Ring> rings;
    int segments = 12;
    float exponent = 2; // 2: ellipse; larger: rounder rectangle
    Region region;
    Cap start, end;
    bool closed = false; // the last ring joins the first again (a torus or a closed outline)
    // Optional per-vertex bone choice (model-space position, the ring's bone).
    std::function<int(Vec3, int)> boneOf;
    // Optional reshaping of a surface point (position, ring index, angle around the ring).
    std::function<Vec3(Vec3, int, float)> deform;
};

class SubModelBuilder {
  public:
    explicit SubModelBuilder(std::string name);
    void add(const Loft& loft);
    // Meshes ordered by skin slot, each owning its normals.
    mdl::SubModelDesc finish() const;

  private:
    struct MeshBuild {
        int slot = 0;
        std::vector<mdl::Point> normals;
        std::vector<int> normalBones;
        std::vector<mdl::TriangleCommand> commands; // normal indices local to the mesh for now
    };
    int addVertex(Vec3 modelPoint, int bone);
    int addNormal(MeshBuild& mesh, Vec3 modelNormal, int bone);
    MeshBuild& meshFor(int slot);

    std::string name_;
    Transforms rest_;
    std::vector<mdl::Point> vertices_;
    std::vector<int> vertexBones_;
    std::vector<MeshBuild> meshes_;
};

// Rings along a straight segment from a to b (axis a->b), ring i at fraction along[i] with the
// given radii; `up` picks the ring's u axis (projected across the segment).
struct RingSpec {
    float along;  // 0 at a, 1 at b
    float ru, rv; // radii
    int bone;
    float t = -1; // texture position; -1: same as along
};
std::vector<Ring> ringsAlong(Vec3 a, Vec3 b, Vec3 up, const std::vector<RingSpec>& specs);

// Rings of an ellipsoid from top to bottom at the given heights (fractions of the radius, 1 top,
// -1 bottom), axis +z, u along +x. Texture t runs 0 at the top to 1 at the bottom.
std::vector<Ring> ellipsoidRings(Vec3 centre, Vec3 radii, const std::vector<float>& heights,
                                 int bone);

} // namespace character
