// Seed model descriptions for the model fuzzers.
#include "seed_models.h"

#include "tools/modelwriter/sample_model.h"

#include <cmath>

namespace {

using mdl::channels;

// frameCount values of a slow swing, amplitude a around 0.
mdl::ChannelFrames swing(int frameCount, int amplitude, int phase = 0) {
    mdl::ChannelFrames values;
    for (int f = 0; f < frameCount; ++f)
        values.push_back(std::int16_t(std::lround(amplitude * std::sin(0.7 * f + phase))));
    return values;
}

mdl::TextureDesc texture(const std::string& name, int flags, int width, int height) {
    mdl::TextureDesc t;
    t.name = name;
    t.flags = flags;
    t.width = width;
    t.height = height;
    for (int i = 0; i < width * height; ++i) t.indices.push_back(std::uint8_t(i % 4));
    for (int c = 0; c < 4 * 3; ++c) t.palette[c] = std::uint8_t(40 + 50 * c % 200);
    return t;
}

// A triangle strip or fan over consecutive vertices and normals.
mdl::TriangleCommand run(std::initializer_list<std::array<int, 2>> vertexNormal, bool fan) {
    mdl::TriangleCommand command;
    command.fan = fan;
    int s = 0;
    for (const auto& [v, n] : vertexNormal) {
        command.vertices.push_back({v, n, s, s % 2});
        ++s;
    }
    return command;
}

// The shared sample model, its textures in the main file, one sequence group.
mdl::ModelDesc chainModel() {
    mdl::ModelDesc m = mdl::sampleModel(false, 1);
    m.name = "chain";
    return m;
}

// The sample model with its textures in a texture file and a sequence in each of two group files.
mdl::ModelDesc groupedModel() {
    mdl::ModelDesc m = mdl::sampleModel(true, 3);
    m.name = "grouped";
    return m;
}

// Four bones on two roots, all four controller slots in use (translation, rotation, wrapping) plus
// the mouth, a 4-way blend with angle blenders, a long sequence whose channels need several runs,
// motion zeroing on every axis, two body parts and flat, chrome and plain textures, one of them
// not a power of two.
mdl::ModelDesc blendModel() {
    mdl::ModelDesc m;
    m.name = "blend";
    m.bones = {
        {"hips",
         -1,
         {0, 0, 3, 0, 0, 0},
         {0.1f, 0.1f, 0.1f, 0.01f, 0.01f, 0.01f},
         {0, -1, -1, -1, -1, -1}},
        {"spine",
         0,
         {0, 0, 2, 0, 0, 0},
         {0.1f, 0.1f, 0.1f, 0.01f, 0.01f, 0.01f},
         {-1, -1, -1, 1, -1, -1}},
        {"arm",
         1,
         {0, 1, 0, 0, 0, 0},
         {0.1f, 0.1f, 0.1f, 0.01f, 0.01f, 0.01f},
         {-1, -1, -1, -1, -1, 2}},
        {"prop", -1, {1, 0, 0, 0, 0, 0}, {1, 1, 1, 0.02f, 0.02f, 0.02f}, {-1, -1, -1, -1, 3, -1}},
    };
    m.controllers = {
        {0, 1, -2, 2, 0}, {1, 8, 0, 90, 1}, {2, 32 | 0x8000, 0, 360, 2}, {3, 16, 30, -30, 4}};

    mdl::SequenceDesc still;
    still.name = "still";
    still.blends = {mdl::BlendSet(4)};
    m.sequences.push_back(still);

    mdl::SequenceDesc aim;
    aim.name = "aim";
    aim.framesPerSecond = 15;
    aim.frameCount = 4;
    aim.blendKind = {8, 16};
    aim.blendStart = {-60, -30};
    aim.blendEnd = {60, 30};
    for (int b = 0; b < 4; ++b) {
        mdl::BlendSet set(4);
        set[1] = channels({{3, swing(4, 100 * (b + 1))}, {4, {5, 5, 5, 5}}});
        set[2] = channels({{5, swing(4, 60, b)}, {0, {1, 2, 3, 4}}});
        aim.blends.push_back(set);
    }
    m.sequences.push_back(aim);

    mdl::SequenceDesc march;
    march.name = "march";
    march.framesPerSecond = 24;
    march.frameCount = 300; // more frames than one run covers
    march.motionFlags = 7;
    march.motionBone = 0;
    mdl::BlendSet set(4);
    set[0] = channels({{0, swing(300, 40)}, {2, mdl::ChannelFrames(300, 9)}});
    set[3] = channels({{5, swing(300, 200, 1)}});
    march.blends = {set};
    m.sequences.push_back(march);

    mdl::SubModelDesc torso;
    torso.name = "torso";
    torso.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}};
    torso.vertexBones = {0, 0, 1, 1, 2, 2};
    mdl::MeshDesc skin;
    skin.skinSlot = 0;
    skin.normals = {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}};
    skin.normalBones = {0, 1, 2};
    skin.commands = {run({{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 1}}, false)};
    mdl::MeshDesc shiny;
    shiny.skinSlot = 1;
    shiny.normals = {{0, 0.6f, 0.8f}, {0.8f, 0, 0.6f}};
    shiny.normalBones = {1, 2};
    shiny.commands = {run({{5, 3}, {4, 4}, {3, 3}, {2, 4}}, true)};
    torso.meshes = {skin, shiny};
    mdl::SubModelDesc propModel;
    propModel.name = "prop";
    propModel.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    propModel.vertexBones = {3, 3, 3};
    mdl::MeshDesc flat;
    flat.skinSlot = 2;
    flat.normals = {{0, 0, 1}};
    flat.normalBones = {3};
    flat.commands = {run({{0, 0}, {1, 0}, {2, 0}}, true)};
    propModel.meshes = {flat};
    mdl::SubModelDesc none;
    none.name = "none";
    m.bodyParts = {{"torso", 1, {torso}}, {"prop", 1, {propModel, none}}};

    m.textures = {texture("cloth", 0, 5, 3), texture("steel", 2, 8, 8), texture("paint", 1, 2, 2)};
    m.skinFamilies = {{0, 1, 2}, {2, 1, 0}};
    return m;
}

// The least a model can be: one bone, one still sequence, no body parts, an empty texture file.
mdl::ModelDesc bareModel() {
    mdl::ModelDesc m;
    m.name = "bare";
    m.bones = {{"only", -1}};
    mdl::SequenceDesc still;
    still.name = "still";
    still.blends = {mdl::BlendSet(1)};
    m.sequences.push_back(still);
    m.texturesInSeparateFile = true;
    return m;
}

} // namespace

std::vector<std::pair<std::string, mdl::ModelDesc>> seedModels() {
    return {{"chain", chainModel()},
            {"grouped", groupedModel()},
            {"blend", blendModel()},
            {"bare", bareModel()}};
}
