// The skeleton.
#include "tools/mdlconvert/import_skeleton.h"

#include "studio/records.h"
#include "tools/mdlconvert/import_accessors.h"
#include "tools/mdlconvert/import_extras.h"

#include <algorithm>
#include <cmath>

namespace mdlconvert::importing {

Trs nodeTrs(const tinygltf::Node& n) {
    Trs r;
    if (n.translation.size() == 3) std::copy(n.translation.begin(), n.translation.end(), r.t);
    if (n.rotation.size() == 4) std::copy(n.rotation.begin(), n.rotation.end(), r.q);
    if (n.scale.size() == 3) std::copy(n.scale.begin(), n.scale.end(), r.s);
    return r;
}

M4 nodeLocal(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        M4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) r.m[row][c] = n.matrix[std::size_t(c * 4 + row)];
        return r;
    }
    const Trs trs = nodeTrs(n);
    return fromTrs(trs.t, trs.q, trs.s);
}

std::vector<int> parentsOf(const tinygltf::Model& m) {
    std::vector<int> parent(m.nodes.size(), -1);
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children) {
            if (c < 0 || std::size_t(c) >= m.nodes.size())
                fail("node " + std::to_string(i) + " names a missing child");
            if (std::size_t(c) == i)
                fail("node " + std::to_string(c) + " names itself as its child");
            if (parent[std::size_t(c)] != -1)
                fail("node " + std::to_string(c) + " has more than one parent (nodes " +
                     std::to_string(parent[std::size_t(c)]) + " and " + std::to_string(i) + ")");
            parent[std::size_t(c)] = int(i);
        }
    // No cycles: each chain of parents is walked once, up to a node already known to end.
    std::vector<char> state(m.nodes.size(), 0); // 0 unseen, 1 on the current walk, 2 ends
    std::vector<int> walk;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        walk.clear();
        int n = int(i);
        for (; n != -1 && state[std::size_t(n)] == 0; n = parent[std::size_t(n)]) {
            state[std::size_t(n)] = 1;
            walk.push_back(n);
        }
        if (n != -1 && state[std::size_t(n)] == 1) fail("the node hierarchy has a cycle");
        for (int w : walk) state[std::size_t(w)] = 2;
    }
    return parent;
}

std::vector<M4> restGlobals(const tinygltf::Model& m, const std::vector<int>& parents) {
    const std::size_t nodes = m.nodes.size();
    std::vector<M4> global(nodes);
    std::vector<bool> done(nodes, false);
    std::vector<int> chain;
    for (std::size_t i = 0; i < nodes; ++i) {
        chain.clear();
        for (int n = int(i); n != -1 && !done[std::size_t(n)]; n = parents[std::size_t(n)])
            chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int p = parents[std::size_t(*it)];
            const M4 local = nodeLocal(m.nodes[std::size_t(*it)]);
            global[std::size_t(*it)] = p < 0 ? local : global[std::size_t(p)] * local;
            done[std::size_t(*it)] = true;
        }
    }
    return global;
}

M4 rigidPart(const M4& a) {
    const double t[3] = {a.m[0][3], a.m[1][3], a.m[2][3]};
    return rigid(rotationOf(a), t);
}

double scaleSpread(const M4& a) {
    double lo = INFINITY, hi = 0;
    for (int j = 0; j < 3; ++j) {
        const double l =
            std::sqrt(a.m[0][j] * a.m[0][j] + a.m[1][j] * a.m[1][j] + a.m[2][j] * a.m[2][j]);
        lo = std::min(lo, l), hi = std::max(hi, l);
    }
    return lo > 0 ? hi / lo : INFINITY;
}

std::vector<MeshUse> meshUses(const tinygltf::Model& m) {
    std::vector<MeshUse> uses;
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        const tinygltf::Node& node = m.nodes[n];
        if (node.mesh < 0) continue;
        if (std::size_t(node.mesh) >= m.meshes.size()) fail("a node names a missing mesh");
        if (node.skin >= 0 && std::size_t(node.skin) >= m.skins.size())
            fail("a node names a missing skin");
        MeshUse use;
        use.node = int(n);
        use.mesh = node.mesh;
        use.skin = node.skin;
        uses.push_back(use);
    }
    return uses;
}

BoneNodes chooseBones(const tinygltf::Model& m, const std::vector<int>& parents,
                      std::vector<MeshUse>& uses) {
    const std::size_t nodes = m.nodes.size();
    std::vector<char> isBone(nodes, 0);
    std::vector<int> order; // bone nodes as found
    std::vector<char> skinSeen(m.skins.size(), 0);
    for (const MeshUse& use : uses) {
        if (use.skin < 0 || skinSeen[std::size_t(use.skin)]) continue;
        skinSeen[std::size_t(use.skin)] = 1;
        const tinygltf::Skin& skin = m.skins[std::size_t(use.skin)];
        if (skin.joints.empty()) fail("skin " + std::to_string(use.skin) + " has no joints");
        std::vector<int> seen;
        for (int n : skin.joints) {
            if (n < 0 || std::size_t(n) >= nodes) fail("the skin names a missing joint node");
            seen.push_back(n);
            if (!isBone[std::size_t(n)]) {
                isBone[std::size_t(n)] = 1;
                order.push_back(n);
            }
        }
        std::sort(seen.begin(), seen.end());
        if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
            fail("the skin names a joint twice");
    }
    std::vector<char> animated(nodes, 0);
    for (const auto& a : m.animations)
        for (const auto& c : a.channels)
            if (c.target_node >= 0 && std::size_t(c.target_node) < nodes &&
                (c.target_path == "translation" || c.target_path == "rotation" ||
                 c.target_path == "scale"))
                animated[std::size_t(c.target_node)] = 1;
    bool still = false;
    for (MeshUse& use : uses) {
        if (use.skin >= 0) continue;
        int n = use.node;
        while (n != -1 && !isBone[std::size_t(n)] && !animated[std::size_t(n)])
            n = parents[std::size_t(n)];
        if (n == -1) {
            still = true;
            continue;
        }
        if (!isBone[std::size_t(n)]) {
            isBone[std::size_t(n)] = 1;
            order.push_back(n);
        }
        use.bone = n; // a node for now: its bone below
    }
    const std::size_t count = order.size() + (still ? 1 : 0);
    if (count > std::size_t(maxBones))
        fail("the character has " + std::to_string(count) +
             " bones (joints and moving parts), more than the " + std::to_string(maxBones) +
             " a model holds");

    // Bones in the order found when parents come first in it (as in our export), else by depth
    // among the bones, then in the order found.
    const auto boneParent = [&](int node) {
        for (int p = parents[std::size_t(node)]; p != -1; p = parents[std::size_t(p)])
            if (isBone[std::size_t(p)]) return p;
        return -1;
    };
    std::vector<int> position(nodes, -1);
    for (std::size_t i = 0; i < order.size(); ++i) position[std::size_t(order[i])] = int(i);
    bool parentsFirst = true;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int p = boneParent(order[i]);
        if (p != -1 && position[std::size_t(p)] > int(i)) parentsFirst = false;
    }
    if (!parentsFirst) {
        std::vector<std::pair<int, int>> byDepth;
        for (std::size_t i = 0; i < order.size(); ++i) {
            int depth = 0;
            for (int p = boneParent(order[i]); p != -1; p = boneParent(p)) ++depth;
            byDepth.emplace_back(depth, order[i]);
        }
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = byDepth[i].second;
    }
    BoneNodes bones;
    std::vector<int> boneOf(nodes, -1);
    for (std::size_t i = 0; i < order.size(); ++i) boneOf[std::size_t(order[i])] = int(i);
    for (int n : order) {
        bones.node.push_back(n);
        const int p = boneParent(n);
        bones.parent.push_back(p < 0 ? -1 : boneOf[std::size_t(p)]);
    }
    if (still) {
        bones.node.push_back(-1);
        bones.parent.push_back(-1);
    }
    for (MeshUse& use : uses)
        if (use.skin < 0)
            use.bone = use.bone < 0 ? int(order.size()) : boneOf[std::size_t(use.bone)];
    return bones;
}

Skeleton buildSkeleton(const tinygltf::Model& m, const BoneNodes& bones, std::vector<int> parents,
                       std::vector<M4> restGlobal, const M4& toModel, mdl::ModelDesc& model) {
    Skeleton s;
    s.parentNode = std::move(parents);
    s.restGlobal = std::move(restGlobal);
    s.toModel = toModel;
    s.jointNode = bones.node;
    s.parentBone = bones.parent;
    const std::size_t nodes = m.nodes.size();
    s.boneOfNode.assign(nodes, -1);
    for (std::size_t b = 0; b < bones.node.size(); ++b)
        if (bones.node[b] >= 0) s.boneOfNode[std::size_t(bones.node[b])] = int(b);

    // The nodes whose transforms reach a bone, parents first.
    std::vector<char> needed(nodes, 0);
    for (int n : bones.node)
        for (; n != -1 && !needed[std::size_t(n)]; n = s.parentNode[std::size_t(n)])
            needed[std::size_t(n)] = 1;
    std::vector<std::pair<int, int>> byDepth;
    for (std::size_t n = 0; n < nodes; ++n)
        if (needed[n]) {
            int depth = 0;
            for (int p = s.parentNode[n]; p != -1; p = s.parentNode[std::size_t(p)]) ++depth;
            byDepth.emplace_back(depth, int(n));
        }
    std::sort(byDepth.begin(), byDepth.end());
    for (const auto& [depth, n] : byDepth) s.posedNodes.push_back(n);

    std::vector<M4> frame; // bone -> its rigid frame at rest, in model space
    for (std::size_t b = 0; b < bones.node.size(); ++b) {
        const int node = bones.node[b];
        const int parentBone = bones.parent[b];
        M4 global;
        if (node >= 0) {
            global = toModel * s.restGlobal[std::size_t(node)];
            if (scaleSpread(global) > 1.001) ++s.unevenScale;
        }
        frame.push_back(node >= 0 ? rigidPart(global) : M4{});
        const M4 local = parentBone < 0
                             ? frame.back()
                             : inverse(frame[std::size_t(parentBone)], "a joint's rest transform") *
                                   frame.back();
        mdl::BoneDesc bone;
        const tinygltf::Value noExtras;
        const tinygltf::Node* n = node >= 0 ? &m.nodes[std::size_t(node)] : nullptr;
        bone.name = clip(!n                ? "still parts"
                         : n->name.empty() ? "joint " + std::to_string(b)
                                           : n->name,
                         31);
        bone.parent = parentBone;
        const tinygltf::Value& extras = n ? n->extras : noExtras;
        auto defaults = six(extras, "defaultValue");
        auto scales = six(extras, "valueScale");
        const Rotation restRotation = rotationOf(local);
        Angles angles = anglesFromRotation(restRotation, {0, 0, 0});
        double position[3] = {local.m[0][3], local.m[1][3], local.m[2][3]};
        // What our export recorded holds only while the node still rests where it says: a tool
        // that wrote the file again may have turned the joints' frames (Blender does) and kept the
        // recorded values.
        if (defaults) {
            const Rotation recorded =
                rotationFromAngles({(*defaults)[3], (*defaults)[4], (*defaults)[5]});
            double off = 0;
            for (int i = 0; i < 3; ++i) {
                off = std::max(off, std::fabs((*defaults)[std::size_t(i)] - position[i]) /
                                        std::max(1.0, std::fabs(position[i])));
                for (int j = 0; j < 3; ++j)
                    off = std::max(off, std::fabs(recorded[std::size_t(i)][std::size_t(j)] -
                                                  restRotation[std::size_t(i)][std::size_t(j)]));
            }
            if (off > 1e-4) defaults.reset(), scales.reset();
        }
        s.recordedRest.push_back(defaults.has_value());
        if (defaults) {
            for (int c = 0; c < 3; ++c) position[c] = (*defaults)[std::size_t(c)];
            angles = {(*defaults)[3], (*defaults)[4], (*defaults)[5]};
        }
        for (int c = 0; c < 3; ++c) bone.defaultValue[std::size_t(c)] = float(position[c]);
        for (int c = 0; c < 3; ++c)
            bone.defaultValue[std::size_t(3 + c)] = float(angles[std::size_t(c)]);
        if (scales)
            for (int c = 0; c < 6; ++c)
                if ((*scales)[std::size_t(c)] != 0)
                    bone.valueScale[std::size_t(c)] = float((*scales)[std::size_t(c)]);
        s.restAngles.push_back({bone.defaultValue[3], bone.defaultValue[4], bone.defaultValue[5]});
        const double t[3] = {bone.defaultValue[0], bone.defaultValue[1], bone.defaultValue[2]};
        const M4 restLocal = rigid(rotationFromAngles(s.restAngles.back()), t);
        s.restModel.push_back(parentBone < 0 ? restLocal
                                             : s.restModel[std::size_t(parentBone)] * restLocal);
        model.bones.push_back(bone);
    }
    return s;
}

} // namespace mdlconvert::importing
