// Small studio models for the pose, drawing and render tests, written by the model writer and
// loaded through the real validator and loader (without GL unless a test passes an uploader).
#pragma once

#include "studio/model_files.h"
#include "studio/model_instance.h"
#include "studio/records.h"
#include "studio/texture_upload.h"
#include "tools/modelwriter/model_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace studiofixture {

// A loaded model and views of its records (mutable, for tests that change one field).
struct Loaded {
    ModelInstance instance;
    const ModelHeader& header() const { return instance.header(); }
    SequenceRecord& sequence(int i) const {
        return *recordAt<SequenceRecord>(instance.modelData, header().sequenceOffset, i);
    }
    const BodyPartRecord& bodyPart(int i) const {
        return *recordAt<BodyPartRecord>(instance.modelData, header().bodyPartOffset, i);
    }
    const SubModelRecord& subModel(int part, int n) const {
        return *recordAt<SubModelRecord>(instance.modelData, bodyPart(part).subModelOffset, n);
    }
};

// Loads written files into `loaded`; a model the loader refuses fails the calling test and gives
// false.
inline bool loadInto(Loaded& loaded, const mdl::ModelFiles& files,
                     TextureUploader upload = nameTexturesWithoutGl) {
    const auto problem =
        loadModelFromBytes(loaded.instance, files.main, files.texture, files.groups, upload);
    EXPECT_FALSE(problem) << problem->reason;
    return !problem;
}

// Writes and loads a model; a model the loader refuses fails the calling test and gives nullptr.
inline std::unique_ptr<Loaded> load(const mdl::ModelDesc& desc,
                                    TextureUploader upload = nameTexturesWithoutGl) {
    auto loaded = std::make_unique<Loaded>();
    if (!loadInto(*loaded, mdl::writeModel(desc), upload)) return nullptr;
    return loaded;
}

// A texture of one texel of the given colour.
inline mdl::TextureDesc plainTexture(const std::string& name, int flags = 0,
                                     std::uint8_t grey = 255) {
    mdl::TextureDesc texture;
    texture.name = name;
    texture.flags = flags;
    texture.indices = {0};
    texture.palette[0] = texture.palette[1] = texture.palette[2] = grey;
    return texture;
}

// `bones` bones, each the child of the one before, a one-frame still sequence, one white texture
// and no body parts.
inline mdl::ModelDesc chainModel(int bones) {
    mdl::ModelDesc model;
    model.name = "fixture";
    for (int b = 0; b < bones; ++b) model.bones.push_back({"bone" + std::to_string(b), b - 1});
    mdl::SequenceDesc still;
    still.name = "still";
    still.blends.assign(1, mdl::BlendSet(bones));
    model.sequences.push_back(still);
    model.textures.push_back(plainTexture("plain"));
    model.skinFamilies = {{0}};
    return model;
}

// A triangle strip (or fan) whose vertex i uses vertex and normal first + i.
inline mdl::TriangleCommand run(int first, int count, bool fan = false) {
    mdl::TriangleCommand command;
    command.fan = fan;
    for (int i = 0; i < count; ++i) command.vertices.push_back({first + i, first + i, 0, 0});
    return command;
}

} // namespace studiofixture
