// Meshes.
#include "tools/mdlconvert/import_meshes.h"

#include "studio/records.h"
#include "tools/mdlconvert/import_accessors.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace mdlconvert::importing {

struct CornerKey {
    int vertex, normal, s, t;
    auto operator<=>(const CornerKey&) const = default;
};

std::vector<std::uint32_t> primitiveTriangles(const tinygltf::Model& m,
                                              const tinygltf::Primitive& p, std::size_t vertices,
                                              ImportWork& work) {
    std::vector<std::uint32_t> idx;
    if (p.indices >= 0) {
        const std::vector<double> raw = readAccessor(m, p.indices, 1, work);
        const int type = m.accessors[std::size_t(p.indices)].componentType;
        if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            fail("indices of a type other than unsigned integers");
        for (double d : raw) {
            if (d >= double(vertices)) fail("an index names a vertex past the primitive's end");
            idx.push_back(std::uint32_t(d));
        }
    } else {
        for (std::size_t i = 0; i < vertices; ++i) idx.push_back(std::uint32_t(i));
    }
    std::vector<std::uint32_t> out;
    if (p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == -1) {
        out.assign(idx.begin(), idx.end() - long(idx.size() % 3));
    } else if (p.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        for (std::size_t i = 2; i < idx.size(); ++i)
            if (i % 2 == 0)
                out.insert(out.end(), {idx[i - 2], idx[i - 1], idx[i]});
            else
                out.insert(out.end(), {idx[i - 1], idx[i - 2], idx[i]});
    } else if (p.mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        for (std::size_t i = 2; i < idx.size(); ++i)
            out.insert(out.end(), {idx[0], idx[i - 1], idx[i]});
    }
    return out;
}

std::vector<mdl::TriangleCommand> stripCommands(const std::vector<unsigned>& list,
                                                const std::vector<mdl::CommandVertex>& corners) {
    std::vector<mdl::TriangleCommand> commands;
    constexpr unsigned restart = ~0u;
    std::vector<unsigned> strips(meshopt_stripifyBound(list.size()));
    strips.resize(
        meshopt_stripify(strips.data(), list.data(), list.size(), corners.size(), restart));
    mdl::TriangleCommand command;
    const auto flush = [&] {
        if (command.vertices.size() >= 3) commands.push_back(command);
        command.vertices.clear();
    };
    for (unsigned i : strips) {
        if (i == restart) {
            flush();
            continue;
        }
        command.vertices.push_back(corners[i]);
        if (command.vertices.size() == 32000) { // a command's count is 16-bit: go on in a new one
            // The new strip starts on the last edge; its third corner has the same even position
            // (32000 and 2), so its triangles keep their winding.
            const mdl::CommandVertex a = command.vertices[command.vertices.size() - 2];
            const mdl::CommandVertex b = command.vertices.back();
            flush();
            command.vertices = {a, b};
        }
    }
    flush();
    return commands;
}

void addPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const Skeleton& s,
                  const std::vector<int>& boneOfJoint, int skinSlot,
                  const mdl::TextureDesc& texture, std::vector<MeshBuilder>& parts,
                  ImportReport& report, ImportWork& work) {
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES &&
        p.mode != TINYGLTF_MODE_TRIANGLE_STRIP && p.mode != TINYGLTF_MODE_TRIANGLE_FAN)
        return; // points and lines have no place in a studio mesh
    const auto attribute = [&](const char* name) {
        const auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) fail("a primitive has no POSITION");
    if (attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0)
        fail("a skinned primitive has no JOINTS_0 or WEIGHTS_0");
    const std::vector<double> positions = readAccessor(m, attribute("POSITION"), 3, work);
    const std::size_t count = positions.size() / 3;
    const auto sameCount = [&](const std::vector<double>& v, int components, const char* name) {
        if (v.size() != count * std::size_t(components))
            fail(std::string(name) + " has a count other than POSITION's");
    };
    std::vector<double> normals, texCoords;
    if (attribute("NORMAL") >= 0) {
        normals = readAccessor(m, attribute("NORMAL"), 3, work);
        sameCount(normals, 3, "NORMAL");
    }
    if (attribute("TEXCOORD_0") >= 0) {
        texCoords = readAccessor(m, attribute("TEXCOORD_0"), 2, work, true);
        sameCount(texCoords, 2, "TEXCOORD_0");
    }
    std::vector<std::vector<double>> joints, weights;
    for (int set = 0; set < 8; ++set) {
        const std::string j = "JOINTS_" + std::to_string(set), w = "WEIGHTS_" + std::to_string(set);
        if (attribute(j.c_str()) < 0 || attribute(w.c_str()) < 0) break;
        joints.push_back(readAccessor(m, attribute(j.c_str()), 4, work));
        weights.push_back(readAccessor(m, attribute(w.c_str()), 4, work, true));
        sameCount(joints.back(), 4, j.c_str());
        sameCount(weights.back(), 4, w.c_str());
    }
    const std::vector<std::uint32_t> triangles = primitiveTriangles(m, p, count, work);

    // Each glTF vertex once: its heaviest joint, its place in that bone's space, its normal there,
    // its texel.
    struct Corner {
        PointKey point;
        mdl::Point normal;
        int s = 0, t = 0;
    };
    const M4 toModel = gltfToModel();
    std::vector<std::optional<Corner>> cornerData(count);
    const auto cornerAt = [&](std::uint32_t v) -> const Corner& {
        if (cornerData[v]) return *cornerData[v];
        int bone = 0;
        double heaviest = -1;
        int weighted = 0;
        for (std::size_t set = 0; set < joints.size(); ++set)
            for (std::size_t c = 0; c < 4; ++c) {
                const double w = weights[set][v * 4 + c];
                const double j = joints[set][v * 4 + c];
                if (w <= 0) continue;
                ++weighted;
                if (j >= double(boneOfJoint.size())) fail("a vertex names a joint the skin lacks");
                if (w > heaviest) heaviest = w, bone = boneOfJoint[std::size_t(j)];
            }
        if (weighted > 1) ++report.spreadVertices;
        const std::size_t b = std::size_t(bone);
        const M4 toBone = inverse(s.restModel[b], "a bone's rest transform") * toModel *
                          s.restGlobal[std::size_t(s.jointNode[b])] * s.inverseBind[b];
        Corner corner;
        const Vec3 p3 = applyPoint(toBone, &positions[v * 3]);
        corner.point = {bone, p3.x, p3.y, p3.z};
        double n[3] = {0, 0, 1};
        if (!normals.empty()) std::copy(&normals[v * 3], &normals[v * 3] + 3, n);
        double nb[3];
        for (int i = 0; i < 3; ++i)
            nb[i] = toBone.m[i][0] * n[0] + toBone.m[i][1] * n[1] + toBone.m[i][2] * n[2];
        const double length = std::sqrt(nb[0] * nb[0] + nb[1] * nb[1] + nb[2] * nb[2]);
        corner.normal = length > 0 ? mdl::Point{float(nb[0] / length), float(nb[1] / length),
                                                float(nb[2] / length)}
                                   : mdl::Point{0, 0, 1};
        const auto texel = [](double uv, int side) {
            return int(std::clamp(std::round(uv * side), -32768.0, 32767.0));
        };
        corner.s = texel(texCoords.empty() ? 0 : texCoords[v * 2], texture.width);
        corner.t = texel(texCoords.empty() ? 0 : texCoords[v * 2 + 1], texture.height);
        cornerData[v] = corner;
        return *cornerData[v];
    };

    // Triangles into the current submodel while its vertices and normals fit; the rest go on in a
    // new body part. Each triangle is wound the way the draw shows it (it culls GL's front faces).
    mdl::MeshDesc mesh;
    std::map<std::tuple<int, float, float, float>, int> normalIndex;
    std::map<CornerKey, int> cornerIndex;
    std::vector<mdl::CommandVertex> corners;
    std::vector<unsigned> list;
    const auto finishMesh = [&] {
        MeshBuilder& builder = parts.back();
        if (!list.empty()) {
            mesh.skinSlot = skinSlot;
            mesh.commands = stripCommands(list, corners);
            builder.normals += int(mesh.normals.size());
            builder.sub.meshes.push_back(std::move(mesh));
        }
        mesh = {};
        normalIndex.clear();
        cornerIndex.clear();
        corners.clear();
        list.clear();
    };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Corner* tri[3] = {&cornerAt(triangles[i]), &cornerAt(triangles[i + 1]),
                                &cornerAt(triangles[i + 2])};
        // What this triangle would add, counted without adding.
        const auto room = [&] {
            const MeshBuilder& builder = parts.back();
            std::size_t newPoints = 0, newNormals = 0;
            for (int k = 0; k < 3; ++k) {
                bool seenPoint = builder.vertexIndex.count(tri[k]->point) > 0;
                bool seenNormal = normalIndex.count({tri[k]->point.bone, tri[k]->normal.x,
                                                     tri[k]->normal.y, tri[k]->normal.z}) > 0;
                for (int e = 0; e < k; ++e) {
                    seenPoint |= tri[e]->point == tri[k]->point;
                    seenNormal |= tri[e]->point.bone == tri[k]->point.bone &&
                                  tri[e]->normal.x == tri[k]->normal.x &&
                                  tri[e]->normal.y == tri[k]->normal.y &&
                                  tri[e]->normal.z == tri[k]->normal.z;
                }
                newPoints += !seenPoint;
                newNormals += !seenNormal;
            }
            return builder.sub.vertices.size() + newPoints <= std::size_t(maxSubModelVertices) &&
                   std::size_t(builder.normals) + mesh.normals.size() + newNormals <=
                       std::size_t(maxSubModelNormals);
        };
        if (!room()) {
            finishMesh();
            parts.emplace_back();
        }
        MeshBuilder& builder = parts.back();
        unsigned at[3];
        for (int k = 0; k < 3; ++k) {
            const Corner& c = *tri[k];
            auto [vit, vadded] =
                builder.vertexIndex.try_emplace(c.point, int(builder.sub.vertices.size()));
            if (vadded) {
                builder.sub.vertices.push_back({c.point.x, c.point.y, c.point.z});
                builder.sub.vertexBones.push_back(c.point.bone);
            }
            auto [nit, nadded] =
                normalIndex.try_emplace({c.point.bone, c.normal.x, c.normal.y, c.normal.z},
                                        builder.normals + int(mesh.normals.size()));
            if (nadded) {
                mesh.normals.push_back(c.normal);
                mesh.normalBones.push_back(c.point.bone);
            }
            const CornerKey key{vit->second, nit->second, c.s, c.t};
            auto [cit, cadded] = cornerIndex.try_emplace(key, int(corners.size()));
            if (cadded) corners.push_back({key.vertex, key.normal, key.s, key.t});
            at[k] = unsigned(cit->second);
        }
        if (at[0] == at[1] || at[1] == at[2] || at[0] == at[2]) continue;
        list.insert(list.end(), {at[0], at[2], at[1]});
    }
    finishMesh();
}

} // namespace mdlconvert::importing
