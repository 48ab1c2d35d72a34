// Small studio models for the pose, drawing and render tests, written by the model writer and
// loaded through the real validator and loader.
#pragma once

#include "studio/model_files.h"
#include "studio/model_instance.h"
#include "tools/modelwriter/model_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace studiofixture {

// Loads without a GL context: every texture gets the name 1.
inline void fakeUpload(TextureRecord& record, const std::uint8_t*, const std::uint8_t*) {
    record.pixelOffset = 1;
}

struct Loaded {
    ModelInstance instance;
    std::uint8_t* file() { return instance.modelData; }
    const ModelHeader& header() const { return instance.header(); }
    SequenceRecord& sequence(int i) {
        return *recordAt<SequenceRecord>(instance.modelData, header().sequenceOffset, i);
    }
    const SubModelRecord* subModel(int bodyPart, int n) {
        const BodyPartRecord& part =
            *recordAt<BodyPartRecord>(instance.modelData, header().bodyPartOffset, bodyPart);
        return recordAt<SubModelRecord>(instance.modelData, part.subModelOffset, n);
    }
};

// Writes and loads a model; a model the loader refuses fails the calling test and gives nullptr.
inline std::unique_ptr<Loaded> load(const mdl::ModelDesc& desc,
                                    TextureUploader upload = fakeUpload) {
    auto loaded = std::make_unique<Loaded>();
    const mdl::ModelFiles files = mdl::writeModel(desc);
    const auto problem =
        loadModelFromBytes(loaded->instance, files.main, files.texture, files.groups, upload);
    EXPECT_FALSE(problem) << problem->reason;
    if (problem) return nullptr;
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
