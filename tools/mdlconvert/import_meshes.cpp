// Meshes: read at rest, simplified where asked, built into body parts.
#include "tools/mdlconvert/import_meshes.h"

#include "studio/model_validate.h"
#include "studio/records.h"
#include "tools/mdlconvert/import_accessors.h"
#include "tools/mdlconvert/import_extras.h"
#include "tools/mdlconvert/import_materials.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace mdlconvert::importing {

namespace {

struct PointKey {
    int bone;
    float x, y, z;
    auto operator<=>(const PointKey&) const = default;
};

struct CornerKey {
    int vertex, normal, s, t;
    auto operator<=>(const CornerKey&) const = default;
};

struct MeshBuilder {
    mdl::SubModelDesc sub;
    std::map<PointKey, int> vertexIndex;
    int normals = 0;
};

// The linear part's inverse transposed: what takes normals along with a matrix.
M4 normalMatrix(const M4& a) {
    const M4 inv = inverse(a, "a mesh's transform");
    M4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = inv.m[j][i];
    return r;
}

void apply(const M4& a, const double* v, double* out, bool point) {
    for (int i = 0; i < 3; ++i)
        out[i] = a.m[i][0] * v[0] + a.m[i][1] * v[1] + a.m[i][2] * v[2] + (point ? a.m[i][3] : 0);
}

void normalise(double* v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (n > 0)
        for (int i = 0; i < 3; ++i) v[i] /= n;
}

} // namespace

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

SourceMesh readMesh(const tinygltf::Model& m, const MeshUse& use, const Skeleton& s,
                    ImportWork& work, MeshNotes& notes) {
    const tinygltf::Mesh& mesh = m.meshes[std::size_t(use.mesh)];
    const tinygltf::Node& node = m.nodes[std::size_t(use.node)];
    SourceMesh out;
    out.name = clip(mesh.name.empty() ? node.name : mesh.name, 60);
    out.partName = clip(node.name.empty() ? out.name : node.name, 60);

    // The matrices from the file's mesh space into the model's at rest: one per joint of the skin,
    // or one for a rigid mesh.
    std::vector<M4> toModel, toModelNormal;
    std::vector<int> boneOfJoint;
    if (use.skin >= 0) {
        const tinygltf::Skin& skin = m.skins[std::size_t(use.skin)];
        std::vector<double> ibm;
        if (skin.inverseBindMatrices >= 0) {
            ibm = readAccessor(m, skin.inverseBindMatrices, 16, work);
            if (ibm.size() < skin.joints.size() * 16)
                fail("the skin has too few inverse bind matrices");
        }
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            M4 inverseBind;
            if (!ibm.empty())
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r)
                        inverseBind.m[r][c] = ibm[j * 16 + std::size_t(c * 4 + r)];
            const int jointNode = skin.joints[j];
            toModel.push_back(s.toModel * s.restGlobal[std::size_t(jointNode)] * inverseBind);
            toModelNormal.push_back(normalMatrix(toModel.back()));
            boneOfJoint.push_back(s.boneOfNode[std::size_t(jointNode)]);
        }
    } else {
        toModel.push_back(s.toModel * s.restGlobal[std::size_t(use.node)]);
        toModelNormal.push_back(normalMatrix(toModel.back()));
    }

    for (const auto& p : mesh.primitives) {
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES &&
            p.mode != TINYGLTF_MODE_TRIANGLE_STRIP && p.mode != TINYGLTF_MODE_TRIANGLE_FAN) {
            ++notes.otherPrimitives;
            continue;
        }
        if (p.material >= int(m.materials.size())) fail("a primitive names a missing material");
        const auto attribute = [&](const std::string& name) {
            const auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        if (attribute("POSITION") < 0) fail("a primitive has no POSITION");
        if (const int a = attribute("POSITION");
            std::size_t(a) < m.accessors.size() &&
            (work.vertices += m.accessors[std::size_t(a)].count) > maxVerticesRead)
            fail("the meshes hold more than " + std::to_string(maxVerticesRead) +
                 " vertices in all, too many to import (simplify the character first)");
        if (use.skin >= 0 && (attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0))
            fail("a skinned primitive has no JOINTS_0 or WEIGHTS_0");
        if (!p.targets.empty()) ++notes.morphTargets;
        SourcePrimitive prim;
        prim.material = p.material;
        const std::vector<double> positions = readAccessor(m, attribute("POSITION"), 3, work);
        const std::size_t count = positions.size() / 3;
        const auto sameCount = [&](const std::vector<double>& v, int components,
                                   const std::string& name) {
            if (v.size() != count * std::size_t(components))
                fail(name + " has a count other than POSITION's");
        };
        std::vector<double> normals, texCoords;
        if (attribute("NORMAL") >= 0) {
            normals = readAccessor(m, attribute("NORMAL"), 3, work);
            sameCount(normals, 3, "NORMAL");
        } else {
            ++notes.flatNormals;
        }
        const UvTransform uv = uvTransformOf(m, p.material);
        const std::string texCoordName = "TEXCOORD_" + std::to_string(uv.texCoord);
        if (attribute(texCoordName) >= 0) {
            texCoords = readAccessor(m, attribute(texCoordName), 2, work, true);
            sameCount(texCoords, 2, texCoordName);
        }
        if (const int c = attribute("COLOR_0"); c >= 0) {
            if (std::size_t(c) >= m.accessors.size())
                fail("accessor " + std::to_string(c) + " does not exist");
            const int components = m.accessors[std::size_t(c)].type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
            const std::vector<double> colours = readAccessor(m, c, components, work, true);
            sameCount(colours, components, "COLOR_0");
            for (std::size_t v = 0; v < count; ++v)
                for (int k = 0; k < 3; ++k)
                    prim.colours.push_back(float(std::clamp(
                        colours[v * std::size_t(components) + std::size_t(k)], 0.0, 1.0)));
        }
        std::vector<std::vector<double>> joints, weights;
        for (int set = 0; use.skin >= 0 && set < 8; ++set) {
            const std::string j = "JOINTS_" + std::to_string(set),
                              w = "WEIGHTS_" + std::to_string(set);
            if (attribute(j) < 0 || attribute(w) < 0) break;
            joints.push_back(readJoints(m, attribute(j), j, work));
            weights.push_back(readAccessor(m, attribute(w), 4, work, true));
            sameCount(joints.back(), 4, j);
            sameCount(weights.back(), 4, w);
        }
        prim.triangles = primitiveTriangles(m, p, count, work);
        if ((work.triangles += prim.triangles.size() / 3) > maxTrianglesRead)
            fail("the meshes hold more than " + std::to_string(maxTrianglesRead) +
                 " triangles in all, too many to import (simplify the character first)");

        prim.positions.resize(count * 3);
        if (!normals.empty()) prim.normals.resize(count * 3);
        prim.bone.resize(count);
        prim.spread.resize(count);
        if (use.skin >= 0) prim.influences.resize(count);
        for (std::size_t v = 0; v < count; ++v) {
            std::size_t matrix = 0;
            if (use.skin >= 0) {
                double heaviest = -1;
                std::vector<std::pair<double, int>> weighted; // weight, bone
                for (std::size_t set = 0; set < joints.size(); ++set)
                    for (std::size_t c = 0; c < 4; ++c) {
                        const double w = weights[set][v * 4 + c];
                        const double j = joints[set][v * 4 + c];
                        if (!(w > 0)) continue;
                        if (!(j >= 0 && j < double(boneOfJoint.size())))
                            fail("a vertex names joint " + std::to_string(std::int64_t(j)) +
                                 "; the skin has " + std::to_string(boneOfJoint.size()) +
                                 " joints");
                        const int bone = boneOfJoint[std::size_t(j)];
                        const auto same =
                            std::find_if(weighted.begin(), weighted.end(),
                                         [&](const auto& e) { return e.second == bone; });
                        if (same != weighted.end())
                            same->first += w;
                        else
                            weighted.emplace_back(w, bone);
                        if (w > heaviest) heaviest = w, matrix = std::size_t(j);
                    }
                prim.spread[v] = weighted.size() > 1;
                prim.bone[v] = boneOfJoint[matrix];
                std::stable_sort(weighted.begin(), weighted.end(),
                                 [](const auto& a, const auto& b) { return a.first > b.first; });
                double total = 0;
                for (std::size_t i = 0; i < weighted.size() && i < 4; ++i)
                    total += weighted[i].first;
                Influences& in = prim.influences[v];
                for (std::size_t i = 0;
                     i < weighted.size() && i < 4 && std::isfinite(total) && total > 0; ++i)
                    in.bone[i] = weighted[i].second, in.weight[i] = weighted[i].first / total;
            } else {
                prim.bone[v] = use.bone;
            }
            apply(toModel[matrix], &positions[v * 3], &prim.positions[v * 3], true);
            if (!normals.empty()) {
                apply(toModelNormal[matrix], &normals[v * 3], &prim.normals[v * 3], false);
                normalise(&prim.normals[v * 3]);
            }
        }
        if (!texCoords.empty()) {
            prim.texCoords.resize(count * 2);
            for (std::size_t v = 0; v < count; ++v) {
                const double u0 = texCoords[v * 2], v0 = texCoords[v * 2 + 1];
                prim.texCoords[v * 2] = uv.m[0][0] * u0 + uv.m[0][1] * v0 + uv.m[0][2];
                prim.texCoords[v * 2 + 1] = uv.m[1][0] * u0 + uv.m[1][1] * v0 + uv.m[1][2];
            }
        }
        out.primitives.push_back(std::move(prim));
    }
    return out;
}

std::size_t triangleCount(const std::vector<SourceMesh>& meshes) {
    std::size_t n = 0;
    for (const auto& mesh : meshes)
        for (const auto& p : mesh.primitives) n += p.triangles.size() / 3;
    return n;
}

void simplifyMeshes(std::vector<SourceMesh>& meshes, std::size_t target, bool boneBorders) {
    const std::size_t total = triangleCount(meshes);
    if (total <= target || total == 0) return;
    const double ratio = double(target) / double(total);
    for (auto& mesh : meshes)
        for (auto& p : mesh.primitives) {
            const std::size_t vertices = p.bone.size();
            std::vector<float> positions(p.positions.begin(), p.positions.end());
            // Corners that differ only in their normal (flat shading) as one vertex, so that the
            // simplifier sees a surface rather than separate faces; where normals differed, the
            // simplified triangles get flat ones.
            std::map<std::tuple<int, float, float, float, float, float, float>, std::uint32_t> weld;
            std::vector<std::uint32_t> same(vertices);
            bool creased = false;
            for (std::size_t v = 0; v < vertices; ++v) {
                const auto key = std::make_tuple(
                    p.bone[v], positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2],
                    p.texCoords.empty() ? 0.0f : float(p.texCoords[v * 2]),
                    p.texCoords.empty() ? 0.0f : float(p.texCoords[v * 2 + 1]),
                    p.colours.empty() ? 0.0f
                                      : p.colours[v * 3] * 65536 + p.colours[v * 3 + 1] * 256 +
                                            p.colours[v * 3 + 2]);
                const std::uint32_t first = weld.try_emplace(key, std::uint32_t(v)).first->second;
                same[v] = first;
                if (!p.normals.empty() && first != v) {
                    double d = 0;
                    for (int c = 0; c < 3; ++c)
                        d += p.normals[v * 3 + std::size_t(c)] *
                             p.normals[first * 3 + std::size_t(c)];
                    creased |= d < 0.995;
                }
            }
            for (std::uint32_t& v : p.triangles) v = same[v];
            if (creased) p.normals.clear();
            // Triangles whose corners share a bone, by bone; the others stay as they are (or, when
            // the borders between bones may go, every triangle in one region).
            std::map<int, std::vector<unsigned>> regions;
            std::vector<std::uint32_t> kept;
            for (std::size_t i = 0; i + 2 < p.triangles.size(); i += 3) {
                const std::uint32_t a = p.triangles[i], b = p.triangles[i + 1],
                                    c = p.triangles[i + 2];
                if (!boneBorders)
                    regions[0].insert(regions[0].end(), {a, b, c});
                else if (p.bone[a] == p.bone[b] && p.bone[b] == p.bone[c])
                    regions[p.bone[a]].insert(regions[p.bone[a]].end(), {a, b, c});
                else
                    kept.insert(kept.end(), {a, b, c});
            }
            for (auto& [bone, indices] : regions) {
                // The region's own vertices only: the simplifier takes vertices at one place for
                // a seam, and the copies left out by the weld would lock every vertex they share.
                std::map<unsigned, unsigned> local;
                std::vector<unsigned> global, list;
                std::vector<float> at;
                for (unsigned v : indices) {
                    const auto [it, added] = local.try_emplace(v, unsigned(global.size()));
                    if (added) {
                        global.push_back(v);
                        at.insert(at.end(), &positions[v * 3], &positions[v * 3] + 3);
                    }
                    list.push_back(it->second);
                }
                const std::size_t want = std::size_t(double(list.size() / 3) * ratio) * 3;
                std::vector<unsigned> out(list.size());
                float error = 0;
                out.resize(meshopt_simplify(out.data(), list.data(), list.size(), at.data(),
                                            global.size(), sizeof(float) * 3, want, 0.2f,
                                            meshopt_SimplifyLockBorder, &error));
                for (unsigned v : out) kept.push_back(global[v]);
            }
            p.triangles = std::move(kept);
        }
}

std::uint32_t colourKey(const float rgb[3]) {
    std::uint32_t key = 0;
    for (int c = 0; c < 3; ++c)
        key = key << 8 | std::uint32_t(std::lround(std::clamp(rgb[c], 0.0f, 1.0f) * 31));
    return key;
}

BuiltParts buildBodyParts(const std::vector<SourceMesh>& meshes, const Skeleton& s,
                          const std::vector<M4>& restModel, double size,
                          const std::vector<std::vector<PrimitiveTexture>>& textures) {
    BuiltParts built;
    std::vector<M4> toBone;
    for (const M4& rest : restModel) toBone.push_back(inverse(rest, "a bone's rest transform"));
    for (std::size_t mi = 0; mi < meshes.size(); ++mi) {
        const SourceMesh& source = meshes[mi];
        std::vector<MeshBuilder> parts(1);
        for (std::size_t pi = 0; pi < source.primitives.size(); ++pi) {
            const SourcePrimitive& p = source.primitives[pi];
            const PrimitiveTexture& texture = textures[mi][pi];
            struct Corner {
                PointKey point;
                mdl::Point normal;
                int s = 0, t = 0;
                bool spread = false;
            };
            const auto inBone = [&](std::uint32_t v, const double* n) {
                const std::size_t b = std::size_t(p.bone[v]);
                double scaled[3], at[3], nb[3];
                for (int i = 0; i < 3; ++i) scaled[i] = p.positions[v * 3 + std::size_t(i)] * size;
                apply(toBone[b], scaled, at, true);
                apply(toBone[b], n, nb, false);
                normalise(nb);
                Corner c;
                c.point = {int(b), float(at[0]), float(at[1]), float(at[2])};
                c.normal = {float(nb[0]), float(nb[1]), float(nb[2])};
                c.spread = p.spread[v];
                return c;
            };
            const auto texel = [](double uv, int side) {
                return int(std::clamp(std::round(uv * side), -32768.0, 32767.0));
            };

            mdl::MeshDesc mesh;
            std::map<std::tuple<int, float, float, float>, int> normalIndex;
            std::map<CornerKey, int> cornerIndex;
            std::vector<mdl::CommandVertex> corners;
            std::vector<unsigned> list;
            const auto finishMesh = [&] {
                MeshBuilder& builder = parts.back();
                if (!list.empty()) {
                    mesh.skinSlot = texture.slot;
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
            for (std::size_t i = 0; i + 2 < p.triangles.size(); i += 3) {
                const std::uint32_t v[3] = {p.triangles[i], p.triangles[i + 1], p.triangles[i + 2]};
                double face[3] = {0, 0, 1};
                if (p.normals.empty()) {
                    const double* a = &p.positions[v[0] * 3];
                    const double* b = &p.positions[v[1] * 3];
                    const double* c = &p.positions[v[2] * 3];
                    const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                    const double f[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                    face[0] = e[1] * f[2] - e[2] * f[1];
                    face[1] = e[2] * f[0] - e[0] * f[2];
                    face[2] = e[0] * f[1] - e[1] * f[0];
                    normalise(face);
                }
                Corner tri[3];
                for (int k = 0; k < 3; ++k)
                    tri[k] = inBone(v[k], p.normals.empty() ? face : &p.normals[v[k] * 3]);
                if (!p.colours.empty()) {
                    float mean[3] = {0, 0, 0};
                    for (int k = 0; k < 3; ++k)
                        for (int c = 0; c < 3; ++c)
                            mean[c] += p.colours[v[k] * 3 + std::size_t(c)] / 3;
                    const std::uint32_t key = colourKey(mean);
                    auto it = texture.colourTexel.find(key);
                    if (it == texture.colourTexel.end()) { // simplified away: the nearest colour
                        long best = -1;
                        for (auto j = texture.colourTexel.begin(); j != texture.colourTexel.end();
                             ++j) {
                            long d = 0;
                            for (int c = 0; c < 3; ++c) {
                                const long x = long(j->first >> (16 - 8 * c) & 255) -
                                               long(key >> (16 - 8 * c) & 255);
                                d += x * x;
                            }
                            if (best < 0 || d < best) best = d, it = j;
                        }
                    }
                    for (Corner& c : tri)
                        if (it != texture.colourTexel.end())
                            c.s = it->second[0], c.t = it->second[1];
                } else if (!p.texCoords.empty()) {
                    for (int k = 0; k < 3; ++k) {
                        tri[k].s = texel(p.texCoords[v[k] * 2], texture.width);
                        tri[k].t = texel(p.texCoords[v[k] * 2 + 1], texture.height);
                    }
                }
                // What this triangle would add, counted without adding.
                const auto room = [&] {
                    const MeshBuilder& builder = parts.back();
                    std::size_t newPoints = 0, newNormals = 0;
                    for (int k = 0; k < 3; ++k) {
                        bool seenPoint = builder.vertexIndex.count(tri[k].point) > 0;
                        bool seenNormal = normalIndex.count({tri[k].point.bone, tri[k].normal.x,
                                                             tri[k].normal.y, tri[k].normal.z}) > 0;
                        for (int e = 0; e < k; ++e) {
                            seenPoint |= tri[e].point == tri[k].point;
                            seenNormal |= tri[e].point.bone == tri[k].point.bone &&
                                          tri[e].normal.x == tri[k].normal.x &&
                                          tri[e].normal.y == tri[k].normal.y &&
                                          tri[e].normal.z == tri[k].normal.z;
                        }
                        newPoints += !seenPoint;
                        newNormals += !seenNormal;
                    }
                    return builder.sub.vertices.size() + newPoints <=
                               std::size_t(maxSubModelVertices) &&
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
                    const Corner& c = tri[k];
                    auto [vit, vadded] =
                        builder.vertexIndex.try_emplace(c.point, int(builder.sub.vertices.size()));
                    if (vadded) {
                        builder.sub.vertices.push_back({c.point.x, c.point.y, c.point.z});
                        builder.sub.vertexBones.push_back(c.point.bone);
                        built.spreadVertices += c.spread;
                        built.blendVertices += c.point.bone >= int(s.jointNode.size());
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
                // Wound the way the draw shows it (it culls GL's front faces).
                list.insert(list.end(), {at[0], at[2], at[1]});
                ++built.triangles;
            }
            finishMesh();
        }
        // A mesh too big for one submodel was split into several body parts, all drawn.
        int piece = 0;
        for (MeshBuilder& builder : parts) {
            if (builder.sub.meshes.empty()) continue;
            ++piece;
            const std::string suffix = piece > 1 ? " " + std::to_string(piece) : "";
            builder.sub.name = source.name + suffix;
            built.vertices += int(builder.sub.vertices.size());
            mdl::BodyPartDesc part;
            part.name = source.partName + suffix;
            part.subModels.push_back(std::move(builder.sub));
            built.parts.push_back(std::move(part));
        }
    }
    return built;
}

std::int64_t drawWork(const std::vector<mdl::BodyPartDesc>& parts) {
    std::int64_t work = 0;
    for (const auto& part : parts) {
        std::int64_t heaviest = 0;
        for (const auto& sub : part.subModels) {
            std::int64_t w = std::int64_t(sub.vertices.size());
            for (const auto& mesh : sub.meshes) {
                w += 1 + std::int64_t(mesh.normals.size());
                for (const auto& command : mesh.commands)
                    w += std::int64_t(command.vertices.size());
            }
            heaviest = std::max(heaviest, w);
        }
        work += 1 + heaviest;
    }
    return work;
}

} // namespace mdlconvert::importing
