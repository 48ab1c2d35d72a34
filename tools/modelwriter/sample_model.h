// A small but complete model description that tests and fuzz seeds share, and the helper that
// lists one bone's channels in a blend set.
#pragma once

#include "tools/modelwriter/model_writer.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace mdl {

using Channels = std::array<ChannelFrames, channelCount>;

// One bone's channels in a blend set: the listed channels get frames, the others none.
inline Channels channels(std::initializer_list<std::pair<int, ChannelFrames>> stored) {
    Channels result;
    for (const auto& [channel, frames] : stored) result[channel] = frames;
    return result;
}

// Three bones in a chain, a rotation controller on slot 0 and a mouth controller, an idle sequence
// of one frame, a five-frame walk with two blend sets and (with groups > 1) a three-frame sequence
// in every further group; one body part with two submodels (strip and fan meshes on two skin slots)
// and two textures.
inline ModelDesc sampleModel(bool separateTextures = false, int groups = 1) {
    ModelDesc m;
    m.name = "sample";
    m.texturesInSeparateFile = separateTextures;
    m.bones = {
        {"root", -1, {0, 0, 1, 0, 0, 0}, {1, 1, 1, 0.01f, 0.01f, 0.01f}, {-1, -1, -1, -1, -1, -1}},
        {"body",
         0,
         {0, 0, 2, 0, 0, 0},
         {0.5f, 0.5f, 0.5f, 0.01f, 0.01f, 0.01f},
         {-1, -1, -1, -1, 0, -1}},
        {"head", 1, {0, 0, 1, 0, 0, 0}, {1, 1, 1, 0.01f, 0.01f, 0.01f}, {-1, -1, 1, -1, -1, -1}},
    };
    m.controllers = {{1, 16, -30, 30, 0}, {2, 4, 0, 1, 4}};

    SequenceDesc idle;
    idle.name = "idle";
    idle.frameCount = 1;
    idle.blends = {{channels({{2, {7}}, {5, {-3}}}), channels({}), channels({{0, {2}}})}};
    m.sequences.push_back(idle);

    SequenceDesc walk;
    walk.name = "walk";
    walk.framesPerSecond = 30;
    walk.frameCount = 5;
    walk.motionFlags = 1;
    walk.motionBone = 0;
    walk.blendKind = {8, 0};
    walk.blendStart = {-45, 0};
    walk.blendEnd = {45, 0};
    walk.blends = {
        {channels({{0, {10, 20, 20, 20, 30}}, {5, {1, 2, 3, 4, 5}}}),
         channels({{3, {5, 5, 5, 5, 5}}}), channels({{1, {-1, -2, -2, -2, -2}}})},
        {channels({{0, {0, 0, 0, 0, 0}}, {5, {9, 8, 7, 6, 5}}}), channels({}),
         channels({{2, {300, -300, 300, -300, 300}}})},
    };
    m.sequences.push_back(walk);

    for (int g = 1; g < groups; ++g) {
        SequenceDesc wave;
        wave.name = "wave" + std::to_string(g);
        wave.frameCount = 3;
        wave.group = g;
        const auto v = std::int16_t(g);
        wave.blends = {
            {channels({{5, {v, 0, std::int16_t(-v)}}}), channels({{0, {4, 4, 5}}}), channels({})}};
        m.sequences.push_back(wave);
    }

    SubModelDesc full;
    full.name = "full";
    full.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}};
    full.vertexBones = {0, 1, 1, 2, 2};
    MeshDesc strip;
    strip.skinSlot = 0;
    strip.normals = {{0, 0, 1}, {0, 1, 0}};
    strip.normalBones = {0, 1};
    strip.commands = {{false, {{0, 0, 0, 0}, {1, 1, 4, 0}, {2, 0, 0, 2}, {3, 1, 4, 2}}}};
    MeshDesc fan;
    fan.skinSlot = 1;
    fan.normals = {{1, 0, 0}};
    fan.normalBones = {2};
    fan.commands = {{true, {{4, 2, 1, 1}, {3, 2, 2, 1}, {2, 0, 2, 2}}},
                    {false, {{0, 1, 0, 0}, {1, 2, 1, 0}, {4, 0, 1, 1}}}};
    full.meshes = {strip, fan};
    SubModelDesc bare;
    bare.name = "bare";
    bare.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    bare.vertexBones = {0, 0, 0};
    MeshDesc tri;
    tri.skinSlot = 1;
    tri.normals = {{0, 0, -1}};
    tri.normalBones = {0};
    tri.commands = {{false, {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 1, 0}}}};
    bare.meshes = {tri};
    m.bodyParts = {{"body", 1, {full, bare}}};

    TextureDesc checker;
    checker.name = "checker";
    checker.width = 4;
    checker.height = 2;
    checker.indices = {0, 1, 0, 1, 1, 0, 1, 0};
    checker.palette[3] = 255;
    TextureDesc chrome;
    chrome.name = "chrome";
    chrome.flags = 2;
    chrome.width = 3;
    chrome.height = 3;
    chrome.indices = {2, 2, 2, 2, 3, 2, 2, 2, 2};
    chrome.palette[6] = 40;
    chrome.palette[10] = 200;
    m.textures = {checker, chrome};
    m.skinFamilies = {{0, 1}, {1, 0}};
    return m;
}

} // namespace mdl
