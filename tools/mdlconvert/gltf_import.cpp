// The glTF import: the skeleton, the meshes, their textures and the animations, read by the rooms
// of the import (import_*.cpp) with one work budget, into a model description.
#include "tools/mdlconvert/gltf_import.h"

#include "studio/model_validate.h"
#include "studio/records.h"
#include "tools/mdlconvert/import_animations.h"
#include "tools/mdlconvert/import_extras.h"
#include "tools/mdlconvert/import_materials.h"
#include "tools/mdlconvert/import_meshes.h"
#include "tools/mdlconvert/import_skeleton.h"
#include "tools/mdlconvert/import_work.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace mdlconvert {

using tinygltf::Value;

namespace {

using namespace importing;

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string decimal(double v, int digits = 3) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    return text;
}

std::string plural(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Our own export records every bone's channel scales: its characters keep their units.
bool madeByOurExport(const tinygltf::Model& m, const BoneNodes& bones) {
    for (int n : bones.node)
        if (n >= 0 && six(m.nodes[std::size_t(n)].extras, "valueScale")) return true;
    return false;
}

// The index of the animation the name asks for: the same name, else the same in any case.
int findAnimation(const tinygltf::Model& m, const std::string& name) {
    for (std::size_t a = 0; a < m.animations.size(); ++a)
        if (m.animations[a].name == name) return int(a);
    for (std::size_t a = 0; a < m.animations.size(); ++a)
        if (lower(m.animations[a].name) == lower(name)) return int(a);
    return -1;
}

std::string animationNames(const tinygltf::Model& m) {
    if (m.animations.empty()) return "the file has no animations";
    std::string list = "the file has ";
    for (std::size_t a = 0; a < m.animations.size() && a < 20; ++a)
        list += (a ? ", " : "") + quoted(m.animations[a].name);
    if (m.animations.size() > 20) list += ", ...";
    return list;
}

} // namespace

ImportResult importGltf(const tinygltf::Model& m, const ImportOptions& options) {
    ImportWork work;
    ImportResult result;
    ImportReport& report = result.report;
    mdl::ModelDesc& model = result.model;
    model.name = clip(options.name, 63);
    model.texturesInSeparateFile = options.textureFile;

    // The bones, and the meshes read at rest in the file's units.
    const std::vector<int> parents = parentsOf(m);
    const std::vector<M4> restGlobal = restGlobals(m, parents);
    std::vector<MeshUse> uses = meshUses(m);
    if (uses.empty()) fail("no mesh with triangles to import");
    const BoneNodes bones = chooseBones(m, parents, uses);
    mdl::ModelDesc unsized;
    const Skeleton atRest = buildSkeleton(m, bones, parents, restGlobal, gltfToModel(), unsized);
    MeshNotes notes;
    std::vector<SourceMesh> meshes;
    for (const MeshUse& use : uses) meshes.push_back(readMesh(m, use, atRest, work, notes));
    const std::size_t trianglesRead = triangleCount(meshes);
    if (trianglesRead == 0) fail("no mesh with triangles to import");

    // The size: asked for, or the games' character's height, or (from our export) the file's.
    double low = INFINITY, high = -INFINITY;
    for (const SourceMesh& mesh : meshes)
        for (const SourcePrimitive& p : mesh.primitives)
            for (std::uint32_t v : p.triangles)
                low = std::min(low, p.positions[v * 3 + 2]),
                high = std::max(high, p.positions[v * 3 + 2]);
    const double height = high - low;
    double size = 1;
    if (options.scale)
        size = *options.scale;
    else if (height > 0 && options.height)
        size = *options.height / height;
    else if (height > 0 && !madeByOurExport(m, bones))
        size = gameCharacterHeight / height;
    if (!(size > 0) || !std::isfinite(size) || !std::isfinite(height * size))
        fail("the character's size cannot be scaled by " + decimal(size));
    report.scale = size;
    report.height = height * size;
    M4 toModel = gltfToModel();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) toModel.m[i][j] *= size;
    const Skeleton s = buildSkeleton(m, bones, parents, restGlobal, toModel, model);
    report.joints = int(s.jointNode.size());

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
        if (s.jointNode[b] < 0) continue;
        const Value& extras = m.nodes[std::size_t(s.jointNode[b])].extras;
        keepScale[b] = six(extras, "valueScale").has_value() && s.recordedRest[b];
        if (const auto indices = six(extras, "controllerIndex"))
            for (int c = 0; c < 6; ++c) {
                const double i = (*indices)[std::size_t(c)];
                model.bones[b].controller[std::size_t(c)] =
                    i >= 0 && i < double(model.controllers.size()) ? int(i) : -1;
            }
    }
    // A controller turns the bone whose channel names it: a tool that wrote the file again may
    // have put the joints in another order than the recorded bone number assumes.
    for (std::size_t b = 0; b < model.bones.size(); ++b)
        for (const int c : model.bones[b].controller)
            if (c >= 0) model.controllers[std::size_t(c)].bone = int(b);

    // Textures: one per material, one per primitive whose vertex colours are baked.
    std::map<int, int> slotOfMaterial;
    std::vector<std::vector<PrimitiveTexture>> textures;
    int coloured = 0, colourDropped = 0;
    for (const SourceMesh& mesh : meshes) {
        textures.emplace_back();
        for (const SourcePrimitive& p : mesh.primitives) {
            PrimitiveTexture t;
            const tinygltf::Material* material =
                p.material >= 0 ? &m.materials[std::size_t(p.material)] : nullptr;
            const bool pictured =
                material && material->pbrMetallicRoughness.baseColorTexture.index >= 0;
            if (!p.colours.empty() && !pictured) {
                double factor[3] = {1, 1, 1};
                if (material)
                    for (std::size_t c = 0;
                         c < 3 && c < material->pbrMetallicRoughness.baseColorFactor.size(); ++c)
                        factor[c] =
                            std::clamp(material->pbrMetallicRoughness.baseColorFactor[c], 0.0, 1.0);
                std::set<std::uint32_t> keys;
                for (std::size_t i = 0; i + 2 < p.triangles.size(); i += 3) {
                    float mean[3] = {0, 0, 0};
                    for (int k = 0; k < 3; ++k)
                        for (int c = 0; c < 3; ++c)
                            mean[c] +=
                                p.colours[p.triangles[i + std::size_t(k)] * 3 + std::size_t(c)] / 3;
                    keys.insert(colourKey(mean));
                }
                // The material's factor applies to every colour: taken into the keys' texels.
                std::set<std::uint32_t> scaled;
                std::map<std::uint32_t, std::uint32_t> toScaled;
                for (std::uint32_t key : keys) {
                    float rgb[3];
                    for (int c = 0; c < 3; ++c)
                        rgb[c] = float((key >> (16 - 8 * c) & 255) / 31.0 * factor[c]);
                    toScaled[key] = colourKey(rgb);
                    scaled.insert(toScaled[key]);
                }
                const int flags = material && flag(material->extras, "chrome") ? textureChrome : 0;
                const PrimitiveColours colours = addColourTexture(
                    (material ? material->name : mesh.name) + " colours", scaled, flags, model);
                t.slot = colours.texture;
                t.width = colours.width, t.height = colours.height;
                for (const auto& [key, to] : toScaled) t.colourTexel[key] = colours.texel.at(to);
                ++coloured;
            } else {
                colourDropped += !p.colours.empty();
                auto [it, added] = slotOfMaterial.try_emplace(p.material, 0);
                if (added) it->second = addMaterial(m, p.material, work, model);
                t.slot = it->second;
                t.width = model.textures[std::size_t(t.slot)].width;
                t.height = model.textures[std::size_t(t.slot)].height;
            }
            textures.back().push_back(std::move(t));
        }
    }

    // Triangles: all of them while the games can draw them, else as many as they can.
    std::size_t target = trianglesRead;
    if (options.maxTriangles)
        target = std::min(target, std::size_t(std::max(*options.maxTriangles, 1)));
    BuiltParts built;
    bool boneBorders = true; // kept while that is enough
    std::size_t firstTarget = target;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 6) target = firstTarget; // again from the first aim, the borders free
        boneBorders = attempt < 6;
        if (target < trianglesRead) {
            std::vector<SourceMesh> simplified = meshes; // each try from the file's meshes
            simplifyMeshes(simplified, target, boneBorders);
            built = buildBodyParts(simplified, s, size, textures);
        } else {
            built = buildBodyParts(meshes, s, size, textures);
        }
        const std::int64_t cost = drawWork(built.parts);
        const bool drawn = cost <= maxDrawWork;
        const bool asked = !options.maxTriangles || built.triangles <= *options.maxTriangles;
        if (drawn && asked) break;
        if (attempt == 12 && !drawn)
            fail("the meshes simplified to " + std::to_string(built.triangles) +
                 " triangles still need draw work " + std::to_string(cost) + ", past the " +
                 std::to_string(maxDrawWork) + " the games draw; try --max-triangles " +
                 std::to_string(std::max(built.triangles / 2, 1)));
        if (attempt == 12)
            fail("the meshes keep " + std::to_string(built.triangles) +
                 " triangles simplified, more than --max-triangles " +
                 std::to_string(*options.maxTriangles) + "; ask for more");
        const double fit = drawn ? 0.8 : double(maxDrawWork) / double(cost) * 0.95;
        target = std::min(
            target,
            std::size_t(std::max(1.0, std::min(double(target), double(built.triangles)) * fit)));
        if (attempt == 0) firstTarget = target;
    }
    model.bodyParts = std::move(built.parts);
    report.vertices = built.vertices;
    report.spreadVertices = built.spreadVertices;
    report.trianglesRead = int(trianglesRead);
    report.trianglesKept = built.triangles;

    // Sequences: the slots asked for, else the order our export recorded, else the file's.
    if (m.animations.size() > std::size_t(maxAnimations))
        fail("more than " + std::to_string(maxAnimations) + " animations");
    // What our export recorded of each animation: in its extras, or in the scene's list by name
    // when a tool wrote the file again without the animations' extras.
    std::vector<Value> recordedOf;
    const Value* sequenceList = member(sceneExtras, "sequences");
    for (const tinygltf::Animation& a : m.animations) {
        Value extras = a.extras;
        if (!number(extras, "index") && sequenceList && sequenceList->IsArray())
            for (std::size_t i = 0; i < sequenceList->ArrayLen() && i < std::size_t(maxAnimations);
                 ++i) {
                const Value& entry = sequenceList->Get(int(i));
                const Value* name = member(entry, "name");
                if (name && name->IsString() && name->Get<std::string>() == a.name) {
                    extras = entry;
                    break;
                }
            }
        recordedOf.push_back(std::move(extras));
    }
    std::vector<std::vector<int>> slotsOf(m.animations.size());
    int slots = 0;
    for (const auto& [slot, name] : options.sequences) {
        const int found = findAnimation(m, name);
        if (found < 0) fail("no animation named " + quoted(name) + "; " + animationNames(m));
        slotsOf[std::size_t(found)].push_back(slot);
        slots = std::max(slots, slot + 1);
    }
    bool recorded = options.sequences.empty() && !m.animations.empty();
    std::vector<bool> taken(m.animations.size() + 1, false);
    for (std::size_t a = 0; a < m.animations.size() && recorded; ++a) {
        const auto index = number(recordedOf[a], "index");
        recorded = index && *index >= 0 && *index < double(m.animations.size()) &&
                   *index == std::floor(*index) && !taken[std::size_t(*index)];
        if (recorded) taken[std::size_t(*index)] = true;
    }
    for (std::size_t a = 0; a < m.animations.size(); ++a) {
        if (recorded) slotsOf[a] = {int(*number(recordedOf[a], "index"))};
        if (options.sequences.empty() && !recorded) slotsOf[a] = {int(a)};
        if (slotsOf[a].empty()) slotsOf[a] = {slots++}; // unlisted: after the listed
        for (int slot : slotsOf[a]) slots = std::max(slots, slot + 1);
    }
    // A file of its own order: the slots the games play while walking and after a bump, where
    // nothing else is there, hold the animation whose name says so.
    if (options.sequences.empty() && !recorded) {
        const auto fill = [&](int slot, std::initializer_list<const char*> words) {
            if (slot < int(m.animations.size())) return;
            for (const char* word : words)
                for (std::size_t a = 0; a < m.animations.size(); ++a)
                    if (lower(m.animations[a].name).find(word) != std::string::npos) {
                        slotsOf[a].push_back(slot);
                        slots = std::max(slots, slot + 1);
                        return;
                    }
        };
        fill(walkSlot, {"walk", "run", "move"});
        fill(bumpSlot, {"bump", "hit", "fall", "stagger"});
    }
    slots = std::max(slots, 1);

    std::vector<SampledAnimation> sampled;
    int scaleMoves = 0;
    for (std::size_t a = 0; a < m.animations.size(); ++a) {
        sampled.push_back(sampleAnimation(m, m.animations[a], recordedOf[a], s, options, model,
                                          controllers, keepScale, work));
        scaleMoves = std::max(scaleMoves, sampled.back().scaleMoves);
    }
    const std::vector<bool> scalesKept = chooseScales(sampled, keepScale, model);
    std::vector<std::optional<mdl::SequenceDesc>> sequences(static_cast<std::size_t>(slots));
    std::vector<std::string> heldBy(static_cast<std::size_t>(slots));
    for (std::size_t a = 0; a < m.animations.size(); ++a) {
        mdl::SequenceDesc seq = encodeAnimation(sampled[a], model, controllers, scalesKept);
        if (options.groups) {
            const auto group = number(recordedOf[a], "group");
            seq.group = group && *group >= 1 && *group < maxSequenceGroups ? int(*group) : 1;
        }
        for (int slot : slotsOf[a]) {
            sequences[std::size_t(slot)] = seq;
            heldBy[std::size_t(slot)] = m.animations[a].name;
        }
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
    report.animations = int(m.animations.size());
    report.sequences = int(model.sequences.size());
    report.textures = int(model.textures.size());

    // One line per slot the games play.
    const auto held = [&](int slot) {
        if (slot < slots && sequences[std::size_t(slot)]) return quoted(heldBy[std::size_t(slot)]);
        if (slot < slots) return std::string("the rest pose (no animation placed there)");
        return "nothing: the games play sequence 0 (the model has " +
               plural(std::size_t(slots), "sequence", "sequences") + ")";
    };
    report.slots.push_back("sequence " + std::to_string(standSlot) +
                           " (standing): " + held(standSlot));
    report.slots.push_back("sequence " + std::to_string(walkSlot) +
                           " (walking): " + held(walkSlot));
    report.slots.push_back("sequence " + std::to_string(bumpSlot) +
                           " (after a bump): " + held(bumpSlot));

    // What was dropped, changed or approximated.
    std::vector<std::string>& changes = report.changes;
    if (size != 1)
        changes.push_back("scaled by " + decimal(size, 4) + " to stand " +
                          decimal(report.height, 4) +
                          " units tall (--scale 1 keeps the file's units)");
    std::set<int> skins;
    for (const MeshUse& use : uses)
        if (use.skin >= 0) skins.insert(use.skin);
    if (skins.size() > 1)
        changes.push_back(plural(skins.size(), "skin", "skins") + " merged into one skeleton");
    int rigid = 0;
    for (const MeshUse& use : uses) rigid += use.skin < 0;
    if (rigid > 0)
        changes.push_back(plural(std::size_t(rigid), "rigid mesh", "rigid meshes") +
                          " bound to the bone they move with");
    if (std::size_t(built.triangles) < trianglesRead)
        changes.push_back(
            "simplified from " + std::to_string(trianglesRead) + " to " +
            std::to_string(built.triangles) + " triangles" +
            (options.maxTriangles ? "" : " (what the games draw; --max-triangles N chooses)") +
            (boneBorders ? "" : ", the borders between bones too"));
    if (notes.morphTargets > 0)
        changes.push_back("shape keys of " +
                          plural(std::size_t(notes.morphTargets), "primitive", "primitives") +
                          " dropped (the format has none)");
    if (coloured > 0)
        changes.push_back("vertex colours of " +
                          plural(std::size_t(coloured), "primitive", "primitives") +
                          " baked into textures (one colour a triangle)");
    if (colourDropped > 0)
        changes.push_back("vertex colours of " +
                          plural(std::size_t(colourDropped), "primitive", "primitives") +
                          " dropped (their texture is drawn)");
    if (notes.flatNormals > 0)
        changes.push_back("flat normals made for " +
                          plural(std::size_t(notes.flatNormals), "primitive", "primitives") +
                          " without any");
    if (notes.otherPrimitives > 0)
        changes.push_back(plural(std::size_t(notes.otherPrimitives), "primitive", "primitives") +
                          " of points or lines dropped");
    if (s.unevenScale > 0)
        changes.push_back(
            plural(std::size_t(s.unevenScale), "bone has", "bones have") +
            " a scale that is not uniform: their shape at rest is kept, their bends approximated");
    if (scaleMoves > 0)
        changes.push_back("the animations scale " +
                          plural(std::size_t(scaleMoves), "bone", "bones") +
                          ": bones cannot scale, the meshes keep their size at rest");
    return result;
}

} // namespace mdlconvert
