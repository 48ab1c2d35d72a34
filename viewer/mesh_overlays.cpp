// Reads the validated command streams in place, as the renderer does.
#include "viewer/mesh_overlays.h"

#include "studio/mesh_prepare.h"
#include "studio/pose.h"
#include "studio/records.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace viewer {

namespace {

// The bytes are copied out rather than read through a cast pointer, so the address needs no
// particular alignment.
Vec3 storedVec3(const std::uint8_t* at) {
    PackedVec3 v;
    std::memcpy(&v, at, sizeof v);
    return {v.x, v.y, v.z};
}

// Calls visit(vertex, normal, s, t) for every vertex of every strip and fan of the mesh, and
// triangle(a, b, c) with the indices of each triangle's corners in that order.
template <class Corner, class Triangle>
void walkMesh(const std::uint8_t* file, const MeshRecord& mesh, Corner corner, Triangle triangle) {
    // The stream is a row of runs, each a 16-bit count followed by that many vertices of four
    // 16-bit values. A positive count is a strip, a negative one a fan, and 0 ends the mesh. No
    // end address is checked, so the stream must have been validated before.
    const std::uint8_t* command = file + mesh.commandOffset;
    for (int count; (count = loadInt16(command)) != 0;) {
        command += 2;
        const bool fan = count < 0;
        const int vertices = fan ? -count : count;
        // Holds what corner returned for each vertex of this run; the triangles are given in these
        // numbers, so the caller chooses what they index.
        std::vector<int> run;
        for (int v = 0; v < vertices; ++v, command += 8) {
            run.push_back(corner(loadInt16(command), loadInt16(command + 2), loadInt16(command + 4),
                                 loadInt16(command + 6)));
            // The first two vertices complete no triangle. After that, five vertices give (0,1,2),
            // (1,2,3), (2,3,4) as a strip and (0,1,2), (0,2,3), (0,3,4) as a fan. Strip corners
            // keep stream order, so the winding alternates from one triangle to the next.
            if (v < 2) continue;
            if (fan)
                triangle(run[0], run[std::size_t(v - 1)], run[std::size_t(v)]);
            else
                triangle(run[std::size_t(v - 2)], run[std::size_t(v - 1)], run[std::size_t(v)]);
        }
    }
}

} // namespace

// Strips and fans repeat their shared vertices, so each pair is kept once, in the order first met.
// A vertex used with two different normals gives two pairs and hence two lines.
std::vector<VertexNormal> vertexNormalPairs(const ModelInstance& instance,
                                            const SubModelRecord& sub) {
    const std::uint8_t* file = instance.modelData;
    std::vector<VertexNormal> pairs;
    std::set<VertexNormal> seen;
    for (int m = 0; m < sub.meshCount; ++m)
        walkMesh(
            file, *recordAt<MeshRecord>(file, sub.meshOffset, m),
            [&](int vi, int ni, int, int) {
                if (seen.insert({vi, ni}).second) pairs.push_back({vi, ni});
                // The triangle callback ignores its corners, so any number will do here.
                return 0;
            },
            [](int, int, int) {});
    return pairs;
}

// Adds two points per pair, the posed vertex and the tip of its normal, after whatever points
// already holds. It reads boneTransforms as they stand, so the pose must be set up first.
void appendNormalLines(const ModelInstance& instance, const SubModelRecord& sub,
                       const std::vector<VertexNormal>& pairs, float length,
                       std::vector<Vec3>& points) {
    const std::uint8_t* file = instance.modelData;
    for (const auto& [vi, ni] : pairs) {
        Vec3 at;
        // Stored vectors are three packed floats, hence 12 bytes each; a separate byte table names
        // the bone of each vertex, and another that of each normal.
        transformPoint(storedVec3(file + sub.vertexOffset + std::size_t(vi) * 12),
                       boneTransforms[file[sub.vertexBoneOffset + vi]], at);
        const Vec3 n = storedVec3(file + sub.normalOffset + std::size_t(ni) * 12);
        const Mat3x4& m = boneTransforms[file[sub.normalBoneOffset + ni]];
        // A normal is a direction, so only the 3 x 3 part of its bone's matrix applies; adding the
        // translation column would bend the line towards the bone's position.
        const Vec3 d{m.m[0][0] * n.x + m.m[0][1] * n.y + m.m[0][2] * n.z,
                     m.m[1][0] * n.x + m.m[1][1] * n.y + m.m[1][2] * n.z,
                     m.m[2][0] * n.x + m.m[2][1] * n.y + m.m[2][2] * n.z};
        points.push_back(at);
        points.push_back({at.x + d.x * length, at.y + d.y * length, at.z + d.z * length});
    }
}

std::vector<Segment> normalSegments(ModelInstance& instance, float length) {
    // This must come before the loop, since appendNormalLines takes its matrices from
    // boneTransforms.
    setupBones(instance);
    std::vector<Vec3> points;
    const ModelHeader& h = instance.header();
    for (int part = 0; part < h.bodyPartCount; ++part) {
        // currentSubModel is read right after the selection, so each body part adds only the
        // sub-model in use, unlike uvTriangles, which goes through all of them.
        selectSubModel(instance, part);
        const SubModelRecord& sub = *instance.currentSubModel;
        appendNormalLines(instance, sub, vertexNormalPairs(instance, sub), length, points);
    }
    std::vector<Segment> segments;
    // Points come in twos, start then tip; testing i + 1 also copes with an empty list without
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
        segments.push_back({points[i], points[i + 1]});
    return segments;
}

// Collects the triangles of every mesh, in all sub-models, that shows this texture under the
// instance's current skin. Coordinates stay in the stored whole-number units, merely converted to
// float.
std::vector<UvTriangle> uvTriangles(const ModelInstance& instance, int texture) {
    std::vector<UvTriangle> triangles;
    const ModelHeader& h = instance.header();
    const std::uint8_t* file = instance.modelData;
    const std::uint8_t* row = skinRow(instance);
    struct Corner {
        float s, t;
    };
    for (int part = 0; part < h.bodyPartCount; ++part) {
        const auto* bodyPart = recordAt<BodyPartRecord>(file, h.bodyPartOffset, part);
        for (int s = 0; s < bodyPart->subModelCount; ++s) {
            const auto* sub = recordAt<SubModelRecord>(file, bodyPart->subModelOffset, s);
            for (int m = 0; m < sub->meshCount; ++m) {
                const auto* mesh = recordAt<MeshRecord>(file, sub->meshOffset, m);
                // A mesh names a skin slot, not a texture; the current skin's row maps the slot to
                // the texture index, so another skin can give another set of triangles.
                if (loadInt16(row + std::size_t(mesh->skinSlot) * sizeof(SkinTableEntry)) !=
                    texture)
                    continue;
                // Corner numbers start again at 0 for each mesh, matching the indices the first
                // callback returns.
                std::vector<Corner> corners;
                walkMesh(
                    file, *mesh,
                    [&](int, int, int st, int tt) {
                        corners.push_back({float(st), float(tt)});
                        return int(corners.size()) - 1;
                    },
                    [&](int a, int b, int c) {
                        const Corner &p = corners[std::size_t(a)], &q = corners[std::size_t(b)],
                                     &r = corners[std::size_t(c)];
                        triangles.push_back({{p.s, p.t, q.s, q.t, r.s, r.t}});
                    });
            }
        }
    }
    return triangles;
}

Fit fitTexture(int w, int h, int areaW, int areaH) {
    Fit fit;
    if (w <= 0 || h <= 0 || areaW <= 0 || areaH <= 0) return fit;
    // The tighter direction decides, so the whole picture fits. Enlarging is cut to a whole
    // factor, which keeps texels equally large: 64 x 32 in 200 x 200 allows 3.125, uses 3, and
    // leaves margins of 4 and 52. Shrinking keeps the exact fraction.
    const float most = std::min(float(areaW) / float(w), float(areaH) / float(h));
    fit.scale = most >= 1.0f ? float(int(most)) : most;
    fit.left = (float(areaW) - float(w) * fit.scale) / 2;
    fit.top = (float(areaH) - float(h) * fit.scale) / 2;
    return fit;
}

// Returns four floats per edge, both ends in turn, with an edge shared by several triangles listed
// once.
std::vector<float> uvEdgeLines(const std::vector<UvTriangle>& triangles) {
    std::vector<float> points;
    std::set<std::array<float, 4>> seen;
    for (const UvTriangle& tri : triangles)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t next = (k + 1) % 3;
            const std::array<float, 4> edge{tri.st[2 * k], tri.st[2 * k + 1], tri.st[2 * next],
                                            tri.st[2 * next + 1]};
            const std::array<float, 4> reversed{edge[2], edge[3], edge[0], edge[1]};
            // The smaller of the two directions serves as the key, so (0,0)-(8,0) and (8,0)-(0,0)
            // count as one edge. Comparing floats exactly works for uvTriangles' output, because
            // its values come from 16-bit integers.
            if (!seen.insert(std::min(edge, reversed)).second) continue;
            points.insert(points.end(), edge.begin(), edge.end());
        }
    return points;
}

} // namespace viewer
