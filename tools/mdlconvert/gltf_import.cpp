// The glTF import: the skeleton, the skinned meshes, their textures and the animations, read by
// the rooms of the import (import_*.cpp) with one work budget, into a model description.
#include "tools/mdlconvert/gltf_import.h"

#include "studio/records.h"
#include "tools/mdlconvert/import_animations.h"
#include "tools/mdlconvert/import_extras.h"
#include "tools/mdlconvert/import_materials.h"
#include "tools/mdlconvert/import_meshes.h"
#include "tools/mdlconvert/import_skeleton.h"
#include "tools/mdlconvert/import_work.h"

#include <algorithm>
#include <map>

namespace mdlconvert {

using tinygltf::Value;

ImportResult importGltf(const tinygltf::Model& m, const ImportOptions& options) {
    using namespace importing;
    ImportWork work;
    ImportResult result;
    mdl::ModelDesc& model = result.model;
    model.name = clip(options.name, 63);
    model.texturesInSeparateFile = options.textureFile;
    const tinygltf::Skin& skin = theSkin(m);
    const Skeleton s = buildSkeleton(m, skin, work, model);
    result.report.joints = int(s.jointNode.size());
    std::vector<int> boneOfJoint;
    for (int node : skin.joints) boneOfJoint.push_back(s.boneOfNode[std::size_t(node)]);

    // Controllers our export recorded, and the bones' channels that use them.
    Controllers controllers;
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    const Value sceneExtras = std::size_t(sceneIndex) < m.scenes.size()
                                  ? m.scenes[std::size_t(sceneIndex)].extras
                                  : Value();
    if (const Value* list = member(sceneExtras, "controllers"); list && list->IsArray()) {
        if (list->ArrayLen() > std::size_t(maxBoneControllers))
            fail("the model has " + std::to_string(list->ArrayLen()) + " controllers, more than " +
                 std::to_string(maxBoneControllers));
        for (std::size_t i = 0; i < list->ArrayLen(); ++i) {
            const Value& c = list->Get(int(i));
            mdl::ControllerDesc desc;
            desc.bone =
                int(std::clamp(number(c, "bone").value_or(0), 0.0, double(s.jointNode.size() - 1)));
            desc.kind = int(std::clamp(number(c, "kind").value_or(0), 0.0, 65535.0));
            desc.rangeStart = float(number(c, "rangeStart").value_or(0));
            desc.rangeEnd = float(number(c, "rangeEnd").value_or(0));
            desc.inputSlot = int(std::clamp(number(c, "inputSlot").value_or(0), 0.0, 4.0));
            model.controllers.push_back(desc);
            controllers.adjust.push_back(number(c, "adjust").value_or(0));
        }
    }
    std::vector<bool> keepScale(s.jointNode.size(), false);
    for (std::size_t b = 0; b < s.jointNode.size(); ++b) {
        const Value& extras = m.nodes[std::size_t(s.jointNode[b])].extras;
        keepScale[b] = six(extras, "valueScale").has_value();
        if (const auto indices = six(extras, "controllerIndex"))
            for (int c = 0; c < 6; ++c) {
                const double i = (*indices)[std::size_t(c)];
                model.bones[b].controller[std::size_t(c)] =
                    i >= 0 && i < double(model.controllers.size()) ? int(i) : -1;
            }
    }

    // Body parts: one per skinned mesh node, in node order.
    std::map<int, int> slotOfMaterial;
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        const tinygltf::Node& node = m.nodes[n];
        if (node.mesh < 0 || node.skin < 0) continue;
        if (std::size_t(node.mesh) >= m.meshes.size()) fail("a node names a missing mesh");
        if (node.skin != 0) fail("a node names a missing skin");
        const tinygltf::Mesh& mesh = m.meshes[std::size_t(node.mesh)];
        std::vector<MeshBuilder> parts(1);
        for (const auto& primitive : mesh.primitives) {
            const int material = primitive.material;
            if (material >= int(m.materials.size())) fail("a primitive names a missing material");
            auto [it, added] = slotOfMaterial.try_emplace(material, 0);
            if (added) it->second = addMaterial(m, material, work, model);
            addPrimitive(m, primitive, s, boneOfJoint, it->second,
                         model.textures[std::size_t(it->second)], parts, result.report, work);
        }
        // A mesh too big for one submodel was split into several body parts, all drawn.
        const std::string meshName = clip(mesh.name.empty() ? node.name : mesh.name, 60);
        const std::string partName = clip(node.name.empty() ? meshName : node.name, 60);
        int piece = 0;
        for (MeshBuilder& builder : parts) {
            if (builder.sub.meshes.empty()) continue;
            ++piece;
            const std::string suffix = piece > 1 ? " " + std::to_string(piece) : "";
            builder.sub.name = meshName + suffix;
            result.report.vertices += int(builder.sub.vertices.size());
            mdl::BodyPartDesc part;
            part.name = partName + suffix;
            part.subModels.push_back(std::move(builder.sub));
            model.bodyParts.push_back(std::move(part));
        }
    }
    if (model.bodyParts.empty()) fail("no skinned mesh with triangles to import");

    // Sequences: the slots asked for, else the order our export recorded, else the file's.
    if (m.animations.size() > std::size_t(maxAnimations))
        fail("more than " + std::to_string(maxAnimations) + " animations");
    std::vector<int> slotOf(m.animations.size(), -1);
    int slots = 0;
    for (const auto& [slot, name] : options.sequences) {
        int found = -1;
        for (std::size_t a = 0; a < m.animations.size() && found < 0; ++a)
            if (m.animations[a].name == name) found = int(a);
        if (found < 0) fail("no animation named \"" + name + "\"");
        if (slotOf[std::size_t(found)] != -1) fail("animation \"" + name + "\" given two slots");
        slotOf[std::size_t(found)] = slot;
        slots = std::max(slots, slot + 1);
    }
    bool recorded = options.sequences.empty() && !m.animations.empty();
    std::vector<bool> taken(m.animations.size() + 1, false);
    for (std::size_t a = 0; a < m.animations.size() && recorded; ++a) {
        const auto index = number(m.animations[a].extras, "index");
        recorded = index && *index >= 0 && *index < double(m.animations.size()) &&
                   *index == std::floor(*index) && !taken[std::size_t(*index)];
        if (recorded) taken[std::size_t(*index)] = true;
    }
    for (std::size_t a = 0; a < m.animations.size(); ++a) {
        if (recorded) slotOf[a] = int(*number(m.animations[a].extras, "index"));
        if (options.sequences.empty() && !recorded) slotOf[a] = int(a);
        if (slotOf[a] < 0 && !options.sequences.empty()) slotOf[a] = slots++; // unlisted: after
        slots = std::max(slots, slotOf[a] + 1);
    }
    slots = std::max(slots, 1);
    std::vector<std::optional<mdl::SequenceDesc>> sequences(static_cast<std::size_t>(slots));
    for (std::size_t a = 0; a < m.animations.size(); ++a) {
        mdl::SequenceDesc seq =
            sampleAnimation(m, m.animations[a], s, options, model, controllers, keepScale, work);
        if (options.groups) {
            const auto group = number(m.animations[a].extras, "group");
            seq.group = group && *group >= 1 && *group < maxSequenceGroups ? int(*group) : 1;
        }
        sequences[std::size_t(slotOf[a])] = std::move(seq);
    }
    for (auto& seq : sequences)
        model.sequences.push_back(seq ? std::move(*seq) : restPose(s.jointNode.size()));
    // Group numbers in use without gaps: the writer makes one file per number up to the highest.
    if (options.groups) {
        std::map<int, int> renumber;
        for (const auto& seq : model.sequences)
            if (seq.group > 0) renumber.emplace(seq.group, 0);
        int next = 1;
        for (auto& [group, to] : renumber) to = next++;
        for (auto& seq : model.sequences)
            if (seq.group > 0) seq.group = renumber[seq.group];
    }
    result.report.animations = int(m.animations.size());
    result.report.sequences = int(model.sequences.size());
    result.report.textures = int(model.textures.size());
    return result;
}

} // namespace mdlconvert
