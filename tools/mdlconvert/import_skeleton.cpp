// The skeleton.
#include "tools/mdlconvert/import_skeleton.h"

#include "studio/records.h"
#include "tools/mdlconvert/import_accessors.h"
#include "tools/mdlconvert/import_extras.h"

#include <algorithm>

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
            if (parent[std::size_t(c)] != -1 || std::size_t(c) == i)
                fail("node " + std::to_string(c) + " has more than one parent");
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

const tinygltf::Skin& theSkin(const tinygltf::Model& m) {
    if (m.skins.size() != 1)
        fail("a character needs exactly one skin; this file has " + std::to_string(m.skins.size()));
    const tinygltf::Skin& skin = m.skins[0];
    if (skin.joints.empty()) fail("the skin has no joints");
    if (skin.joints.size() > std::size_t(maxBones))
        fail("the skin has " + std::to_string(skin.joints.size()) + " joints, more than the " +
             std::to_string(maxBones) + " bones a model holds");
    return skin;
}

Skeleton buildSkeleton(const tinygltf::Model& m, const tinygltf::Skin& skin, ImportWork& work,
                       mdl::ModelDesc& model) {
    Skeleton s;
    s.parentNode = parentsOf(m);
    const std::size_t nodes = m.nodes.size();
    s.restGlobal.resize(nodes);
    std::vector<bool> done(nodes, false);
    for (std::size_t i = 0; i < nodes; ++i) {
        std::vector<int> chain;
        for (int n = int(i); n != -1 && !done[std::size_t(n)]; n = s.parentNode[std::size_t(n)])
            chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int p = s.parentNode[std::size_t(*it)];
            const M4 local = nodeLocal(m.nodes[std::size_t(*it)]);
            s.restGlobal[std::size_t(*it)] = p < 0 ? local : s.restGlobal[std::size_t(p)] * local;
            done[std::size_t(*it)] = true;
        }
    }

    // Bones in the skin's order when parents come first in it (as in our export), else by depth,
    // then as the skin lists them.
    std::vector<int> jointOfNode(nodes, -1);
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int n = skin.joints[j];
        if (n < 0 || std::size_t(n) >= nodes) fail("the skin names a missing joint node");
        if (jointOfNode[std::size_t(n)] != -1) fail("the skin names a joint twice");
        jointOfNode[std::size_t(n)] = int(j);
    }
    const auto jointParent = [&](int node) {
        for (int p = s.parentNode[std::size_t(node)]; p != -1; p = s.parentNode[std::size_t(p)])
            if (jointOfNode[std::size_t(p)] != -1) return p;
        return -1;
    };
    std::vector<std::pair<int, int>> order; // (depth among joints, skin index)
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        int depth = 0;
        for (int p = jointParent(skin.joints[j]); p != -1; p = jointParent(p)) ++depth;
        order.emplace_back(depth, int(j));
    }
    bool parentsFirst = true;
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int p = jointParent(skin.joints[j]);
        if (p != -1 && jointOfNode[std::size_t(p)] > int(j)) parentsFirst = false;
    }
    if (!parentsFirst) std::stable_sort(order.begin(), order.end());
    std::vector<M4> skinInverseBind(skin.joints.size());
    if (skin.inverseBindMatrices >= 0) {
        const std::vector<double> ibm = readAccessor(m, skin.inverseBindMatrices, 16, work);
        if (ibm.size() < skin.joints.size() * 16)
            fail("the skin has too few inverse bind matrices");
        for (std::size_t j = 0; j < skin.joints.size(); ++j)
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    skinInverseBind[j].m[r][c] = ibm[j * 16 + std::size_t(c * 4 + r)];
    }
    s.boneOfNode.assign(nodes, -1);
    for (const auto& [depth, j] : order) {
        s.boneOfNode[std::size_t(skin.joints[std::size_t(j)])] = int(s.jointNode.size());
        s.jointNode.push_back(skin.joints[std::size_t(j)]);
        s.inverseBind.push_back(skinInverseBind[std::size_t(j)]);
    }

    const M4 toModel = gltfToModel();
    for (std::size_t b = 0; b < s.jointNode.size(); ++b) {
        const int node = s.jointNode[b];
        const tinygltf::Node& n = m.nodes[std::size_t(node)];
        const int parentJoint = jointParent(node);
        const int parentBone = parentJoint < 0 ? -1 : s.boneOfNode[std::size_t(parentJoint)];
        const int parentNode = s.parentNode[std::size_t(node)];
        const M4 parentSpace = parentNode < 0 ? M4{} : s.restGlobal[std::size_t(parentNode)];
        s.pre.push_back(parentBone < 0 ? toModel * parentSpace
                                       : inverse(s.restGlobal[std::size_t(parentJoint)],
                                                 "a joint's rest transform") *
                                             parentSpace);
        const M4 local = s.pre.back() * nodeLocal(n);
        mdl::BoneDesc bone;
        bone.name = clip(n.name.empty() ? "joint " + std::to_string(b) : n.name, 31);
        bone.parent = parentBone;
        const auto defaults = six(n.extras, "defaultValue");
        const auto scales = six(n.extras, "valueScale");
        Angles angles = anglesFromRotation(rotationOf(local), {0, 0, 0});
        double position[3] = {local.m[0][3], local.m[1][3], local.m[2][3]};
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
