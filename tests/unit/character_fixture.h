// The default character, written once per test program and loaded through the real validator and
// loader (without GL: every texture gets the name 1), with helpers that pose it with the real pose
// code and read back bones and vertices in model space.
#pragma once

#include "studio/lighting.h"
#include "studio/mesh_prepare.h"
#include "studio/model_files.h"
#include "studio/pose.h"
#include "studio_draw_fixtures.h"
#include "tools/character/character.h"
#include "tools/character/sequences.h"
#include "tools/character/skeleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace characterfixture {

// The default character's files and the loaded model (header and record views from Loaded).
struct Character : studiofixture::Loaded {
    mdl::ModelFiles files;

    const ModelHeader& textureHeader() const {
        return *reinterpret_cast<const ModelHeader*>(instance.textureData);
    }

    // Poses a sequence at a frame position (blend positions and controllers as given).
    void pose(int seq, float frame, std::uint8_t blend0 = 127, std::uint8_t blend1 = 127) {
        instance.sequenceIndex = seq;
        instance.frame = frame;
        instance.blendBytes[0] = blend0;
        instance.blendBytes[1] = blend1;
        setupBones(instance);
    }
    static Vec3 at(int bone) {
        const Mat3x4& m = boneTransforms[bone];
        return {m.m[0][3], m.m[1][3], m.m[2][3]};
    }
    // Model-space vertices of a submodel under the current pose.
    std::vector<Vec3> vertices(int part, int n = 0) {
        setupLighting(instance);
        instance.bodyNumber = part == 1 ? n : part == 2 ? 2 * n : 0;
        selectSubModel(instance, part);
        prepareSubModel(instance);
        instance.bodyNumber = 0;
        return {transformedVertices, transformedVertices + instance.currentSubModel->vertexCount};
    }
};

// Loaded once; a model the loader refuses fails the test that asks for it.
inline Character& character() {
    static std::unique_ptr<Character> loaded;
    if (!loaded) {
        loaded = std::make_unique<Character>();
        loaded->files = mdl::writeModel(buildDefaultCharacter());
        studiofixture::loadInto(*loaded, loaded->files);
        // The controllers as the game leaves them: every slot and the mouth at value 0.
        for (int slot = 0; slot < 4; ++slot) loaded->instance.setControllerValue(slot, 0);
        loaded->instance.setMouthValue(0);
    }
    return *loaded;
}

} // namespace characterfixture
