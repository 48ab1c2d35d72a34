// Lofted surfaces into triangle strips and fans, with vertices and normals in bone space.
#include "tools/character/mesh_builder.h"

#include "tools/character/kinematics.h"

#include <algorithm>
#include <cmath>

namespace character {

namespace {

// Unit-circle point of a rounded rectangle ("superellipse") at angle a.
void superellipse(float a, float exponent, float& cu, float& cv) {
    // An exponent of 2 gives e = 1 and a plain circle. An exponent of 4 gives e = 0.5, so at 45
    // degrees both coordinates grow from 0.707 to 0.841 and push the corner out. The power is
    // taken of the absolute value because a negative base with a fractional exponent is NaN;
    // copysign then restores the quadrant.
    const float c = std::cos(a), s = std::sin(a);
    const float e = 2.0f / exponent;
    cu = std::copysign(std::pow(std::abs(c), e), c);
    cv = std::copysign(std::pow(std::abs(s), e), s);
}

// Stands in for the sweep direction when a loft has a single ring and no neighbour to measure
// against.
Vec3 axisOf(const Ring& r) {
    return normalized(cross(r.u, r.v));
}

int texel(int a, int b, float f) {
    return int(std::lround(float(a) + float(b - a) * f));
}

float angleOf(int i, int n) {
    // Starts at -pi, so the texture seam lies opposite u and the middle of the region falls on u:
    // with 12 segments, i = 6 gives angle 0.
    return -pi + 2 * pi * float(i) / float(n);
}

// Values per ring and segment.
template <class T> struct Grid {
    Grid(int rows, int cols) : cols(cols), cells(std::size_t(rows * cols)) {}
    T& operator()(int j, int i) { return cells[std::size_t(j * cols + i)]; }
    int cols;
    std::vector<T> cells;
};

} // namespace

// Lofts are given in model space around the default pose, so these transforms are what later takes
// each point into its bone's space.
SubModelBuilder::SubModelBuilder(std::string name)
    : name_(std::move(name)), rest_(forwardKinematics(Pose{})) {}

int SubModelBuilder::addVertex(Vec3 p, int bone) {
    const Mat3x4& m = rest_[std::size_t(bone)];
    // The transpose undoes the rotation only because it is orthonormal; the bone's origin must be
    // subtracted first.
    const Vec3 local = apply(transposed(m), p - origin(m));
    vertices_.push_back({local.x, local.y, local.z});
    vertexBones_.push_back(bone);
    return int(vertices_.size()) - 1;
}

int SubModelBuilder::addNormal(MeshBuild& mesh, Vec3 n, int bone) {
    // A normal is a direction, so it is turned into bone space without the origin shift that
    // addVertex applies.
    const Vec3 local = normalized(apply(transposed(rest_[std::size_t(bone)]), n));
    mesh.normals.push_back({local.x, local.y, local.z});
    mesh.normalBones.push_back(bone);
    return int(mesh.normals.size()) - 1;
}

SubModelBuilder::MeshBuild& SubModelBuilder::meshFor(int slot) {
    for (MeshBuild& m : meshes_)
        if (m.slot == slot) return m;
    // Growing the list can move the meshes, so a reference returned earlier must not be used after
    // a call that adds a slot.
    meshes_.push_back({});
    meshes_.back().slot = slot;
    return meshes_.back();
}

void SubModelBuilder::add(const Loft& loft) {
    const int n = loft.segments;
    const int rings = int(loft.rings.size());
    MeshBuild& mesh = meshFor(loft.region.slot);
    const Region& rg = loft.region;
    auto ring = [&](int j) -> const Ring& { return loft.rings[std::size_t(j)]; };

    // Unit ring shape, then the surface points.
    std::vector<float> cu(static_cast<std::size_t>(n)), cv(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        superellipse(angleOf(i, n), loft.exponent, cu[std::size_t(i)], cv[std::size_t(i)]);
    Grid<Vec3> pts(rings, n);
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < n; ++i) {
            const Ring& r = ring(j);
            Vec3 p =
                r.centre + r.u * (r.ru * cu[std::size_t(i)]) + r.v * (r.rv * cv[std::size_t(i)]);
            // Reshaping comes before the normals are computed, so the shading follows the deformed
            // surface.
            if (loft.deform) p = loft.deform(p, j, angleOf(i, n));
            pts(j, i) = p;
        }
    const Ring& first = ring(0);
    const Ring& last = ring(rings - 1);
    // Both end directions point away from the loft's body; the caps use them as normals and as the
    // outside for winding.
    const Vec3 startDir =
        rings > 1 ? normalized(first.centre - ring(1).centre) : axisOf(first) * -1.0f;
    const Vec3 endDir = rings > 1 ? normalized(last.centre - ring(rings - 2).centre) : axisOf(last);
    const Vec3 startTip = first.centre + startDir * loft.start.pole;
    const Vec3 endTip = last.centre + endDir * loft.end.pole;

    // Pole tips act as degenerate rings so the normals round off towards them.
    auto pointAt = [&](int j, int i) -> Vec3 {
        // The first modulo may be negative: with n = 12, i = -1 becomes 11, which joins the
        // surface across the seam.
        i = (i % n + n) % n;
        if (loft.closed) j = (j % rings + rings) % rings;
        // Without a pole the edge ring stands in for the missing neighbour, leaving a one-sided
        // tangent.
        if (j < 0) return loft.start.kind == CapKind::Pole ? startTip : pts(0, i);
        if (j >= rings) return loft.end.kind == CapKind::Pole ? endTip : pts(rings - 1, i);
        return pts(j, i);
    };

    // Smooth normals from the surface's two tangents, then turned outwards as a whole.
    Grid<Vec3> nrm(rings, n);
    // The cross product's side depends on the ring axes and the sweep direction. Summing over the
    // whole loft flips all normals together, so a few points in a hollow cannot turn against their
    // neighbours.
    float outwards = 0;
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < n; ++i) {
            const Vec3 around = pointAt(j, i + 1) - pointAt(j, i - 1);
            const Vec3 along = pointAt(j + 1, i) - pointAt(j - 1, i);
            Vec3 normal = normalized(cross(around, along));
            // Vanishing or parallel tangents give no usable cross product, so the direction from
            // the ring's centre is used instead.
            if (length(normal) < 0.5f) normal = normalized(pts(j, i) - ring(j).centre);
            nrm(j, i) = normal;
            outwards += dot(normal, pts(j, i) - ring(j).centre);
        }
    if (outwards < 0)
        for (Vec3& v : nrm.cells) v = v * -1.0f;

    // Vertices with their bones, and one normal per surface point.
    Grid<int> vid(rings, n), nid(rings, n);
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < n; ++i) {
            // Point and normal must get the same bone, or the shading would drift from the surface
            // when the joint bends.
            const int bone = loft.boneOf ? loft.boneOf(pts(j, i), ring(j).bone) : ring(j).bone;
            vid(j, i) = addVertex(pts(j, i), bone);
            nid(j, i) = addNormal(mesh, nrm(j, i), bone);
        }

    auto sAt = [&](int i) { return texel(rg.s0, rg.s1, float(i) / float(n)); };
    auto tAt = [&](int j) { return texel(rg.t0, rg.t1, ring(j).t); };
    auto cmdVertex = [&](int j, int i) {
        // At i = n the vertex and normal wrap to column 0 while s reaches the region's far edge,
        // so the seam needs no duplicate vertex.
        return mdl::CommandVertex{vid(j, i % n), nid(j, i % n), sAt(i), tAt(j)};
    };
    auto modelPoint = [&](const mdl::CommandVertex& cv) {
        const mdl::Point& q = vertices_[std::size_t(cv.vertex)];
        // Neighbouring vertices may belong to different bones, so they are brought back to model
        // space before being compared.
        const Mat3x4& m = rest_[std::size_t(vertexBones_[std::size_t(cv.vertex)])];
        Vec3 out;
        transformPoint({q.x, q.y, q.z}, m, out);
        return out;
    };
    // Positive when a, b, c run anticlockwise seen from the side `normal` points to.
    auto winding = [&](const mdl::CommandVertex& a, const mdl::CommandVertex& b,
                       const mdl::CommandVertex& c, Vec3 normal) {
        const Vec3 pa = modelPoint(a);
        return dot(cross(modelPoint(b) - pa, modelPoint(c) - pa), normal);
    };

    // One strip per pair of neighbouring rings, wound clockwise from outside.
    for (int j = 0; j + 1 < rings + (loft.closed ? 1 : 0); ++j) {
        const int k = (j + 1) % rings;
        mdl::TriangleCommand strip;
        for (int i = 0; i <= n; ++i) {
            strip.vertices.push_back(cmdVertex(j, i));
            mdl::CommandVertex next = cmdVertex(k, i);
            if (k == 0) next.t = rg.t1; // the closing strip runs to the region's end
            strip.vertices.push_back(next);
        }
        const Vec3 probe = nrm(j, 0) + nrm(k, 0) + nrm(j, 1);
        // The first triangle decides for the whole strip. Swapping the two vertices of each pair
        // reverses every triangle while keeping the zigzag order.
        if (winding(strip.vertices[0], strip.vertices[1], strip.vertices[2], probe) > 0)
            for (std::size_t v = 0; v + 1 < strip.vertices.size(); v += 2)
                std::swap(strip.vertices[v], strip.vertices[v + 1]);
        mesh.commands.push_back(std::move(strip));
    }

    // Caps as fans around a centre (flat) or tip (pole) vertex.
    auto cap = [&](const Cap& c, int j, Vec3 dir, Vec3 tip) {
        if (c.kind == CapKind::None) return;
        const Ring& r = ring(j);
        const bool flat = c.kind == CapKind::Flat;
        const bool planar = flat && c.planar;
        const Vec3 centre = flat ? r.centre : tip;
        // A pole tip may be reassigned by boneOf, while a flat centre stays with its ring's bone.
        const int centreBone = flat || !loft.boneOf ? r.bone : loft.boneOf(tip, r.bone);
        const int centreVertex = addVertex(centre, centreBone);
        // One normal shared by the whole disc gives a hard edge; a pole keeps the ring's smooth
        // normals.
        const int flatNormal = flat ? addNormal(mesh, dir, r.bone) : -1;
        const int centreNormal = flat ? flatNormal : addNormal(mesh, dir, centreBone);
        mdl::TriangleCommand fan;
        fan.fan = true;
        fan.vertices.push_back({centreVertex, centreNormal,
                                planar ? (c.planar->s0 + c.planar->s1) / 2 : sAt(n / 2),
                                planar ? (c.planar->t0 + c.planar->t1) / 2 : tAt(j)});
        for (int i = 0; i <= n; ++i) {
            mdl::CommandVertex v = cmdVertex(j, i);
            if (flat) v.normal = flatNormal;
            if (planar) {
                // Maps -1..1 onto the region: for s from 64 to 128, cu = -1 gives 64, 0 gives 96
                // and 1 gives 128.
                v.s = texel(c.planar->s0, c.planar->s1, 0.5f + 0.5f * cu[std::size_t(i % n)]);
                v.t = texel(c.planar->t0, c.planar->t1, 0.5f + 0.5f * cv[std::size_t(i % n)]);
            }
            fan.vertices.push_back(v);
        }
        // The centre must stay first in a fan, so only the rim is reversed.
        if (winding(fan.vertices[0], fan.vertices[1], fan.vertices[2], dir) > 0)
            std::reverse(fan.vertices.begin() + 1, fan.vertices.end());
        mesh.commands.push_back(std::move(fan));
    };
    if (!loft.closed) {
        cap(loft.start, 0, startDir, startTip);
        cap(loft.end, rings - 1, endDir, endTip);
    }
}

mdl::SubModelDesc SubModelBuilder::finish() const {
    std::vector<MeshBuild> meshes = meshes_;
    std::stable_sort(meshes.begin(), meshes.end(),
                     [](const MeshBuild& a, const MeshBuild& b) { return a.slot < b.slot; });
    mdl::SubModelDesc out;
    out.name = name_;
    out.vertices = vertices_;
    out.vertexBones = vertexBones_;
    int firstNormal = 0;
    for (const MeshBuild& m : meshes) {
        mdl::MeshDesc desc;
        desc.skinSlot = m.slot;
        desc.normals = m.normals;
        desc.normalBones = m.normalBones;
        desc.commands = m.commands;
        // Normal indices become submodel-wide here: if the first mesh has 40 normals, index 0 of
        // the second becomes 40. Vertex indices already count across the submodel.
        for (mdl::TriangleCommand& c : desc.commands)
            for (mdl::CommandVertex& v : c.vertices) v.normal += firstNormal;
        firstNormal += int(m.normals.size());
        out.meshes.push_back(std::move(desc));
    }
    return out;
}

std::vector<Ring> ringsAlong(Vec3 a, Vec3 b, Vec3 up, const std::vector<RingSpec>& specs) {
    const Vec3 axis = normalized(b - a);
    // Removes the part of up that runs along the axis; up must not be parallel to the segment, or
    // nothing is left to normalise.
    Vec3 u = normalized(up - axis * dot(up, axis));
    const Vec3 v = cross(axis, u);
    std::vector<Ring> rings;
    for (const RingSpec& s : specs) {
        Ring r;
        r.centre = lerp(a, b, s.along);
        r.u = u;
        r.v = v;
        r.ru = s.ru;
        r.rv = s.rv;
        r.bone = s.bone;
        r.t = s.t < 0 ? s.along : s.t;
        rings.push_back(r);
    }
    return rings;
}

std::vector<Ring> ellipsoidRings(Vec3 centre, Vec3 radii, const std::vector<float>& heights,
                                 int bone) {
    std::vector<Ring> rings;
    for (float h : heights) {
        // The radius shrinks with height, so h = 0.6 gives k = 0.8. The clamp keeps rounding just
        // past 1 from reaching the square root as a negative.
        const float k = std::sqrt(std::max(0.0f, 1 - h * h));
        Ring r;
        r.centre = centre + Vec3{0, 0, radii.z * h};
        r.u = {1, 0, 0};
        r.v = {0, 1, 0};
        r.ru = radii.x * k;
        r.rv = radii.y * k;
        r.bone = bone;
        r.t = (1 - h) * 0.5f;
        rings.push_back(r);
    }
    return rings;
}

} // namespace character
