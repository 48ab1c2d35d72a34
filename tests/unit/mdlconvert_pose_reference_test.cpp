// Characters from elsewhere, made in code, imported and posed by the games' own code against the
// tests' own glTF skinning (tests/gltf/skinning_reference.h) at the stored frames of every
// sequence: every vertex within half a percent of the character's height.
#include "pose_comparison.h"
#include "tube_character.h"

#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/gltf_load.h"
#include "tools/mdlconvert/model_output.h"

#include <gtest/gtest.h>

namespace {

using namespace mdlconvert;
using gltfbuild::Animation;
using gltfbuild::Tube;

constexpr double bound = 0.005; // of the character's height

struct Converted {
    ImportResult imported;
    gltfreference::PoseComparison comparison;
};

// Through the file's bytes, as mdlconvert reads it.
Converted convert(const tinygltf::Model& gltf, ImportOptions options = {}) {
    const std::vector<unsigned char> glb = gltfbuild::glbBytes(gltf);
    const tinygltf::Model read = parseGltf(glb, true, ".");
    Converted c;
    c.imported = importGltf(read, options);
    const mdl::ModelFiles files = encodeImportedModel(c.imported.model);
    c.comparison = gltfreference::comparePoses(read, files.main, c.imported.report.scale);
    return c;
}

std::string describe(const gltfreference::PoseComparison& c) {
    std::string text = "worst " + std::to_string(c.worst) + " of height " +
                       std::to_string(c.height) + " at " + c.worstAt + "; by sequence:";
    for (const auto& [name, worst] : c.worstBySequence)
        text += " " + name + " " + std::to_string(worst / c.height);
    return text;
}

// Two animations of one joint, the first turning it a little and the second a lot: each
// sequence is stored with the channel's one scale, so each must be posed with it.
TEST(MdlconvertPoseReference, EveryAnimationOfATwoAnimationFileIsPosedAsGltfSkinsIt) {
    const Animation small{"small", {{1, {0, 1}, {0, 10}}}};
    const Animation big{"big", {{1, {0, 1}, {0, 90}}}};
    for (const auto& animations :
         {std::vector<Animation>{small, big}, std::vector<Animation>{big, small}}) {
        const Converted c = convert(gltfbuild::tubeCharacter(Tube{}, animations));
        const auto& r = c.comparison;
        EXPECT_EQ(r.sequencesCompared, 2);
        EXPECT_TRUE(r.animationsMissing.empty());
        ASSERT_EQ(r.worstBySequence.size(), 2u);
        for (const auto& [name, worst] : r.worstBySequence)
            EXPECT_LT(worst / r.height, bound) << name << ": " << describe(r);
        EXPECT_EQ(r.uncovered, 0u);
        EXPECT_EQ(r.unpaired, 0u);
        EXPECT_LT(r.share(), bound) << describe(r);
        RecordProperty(std::string("worst share ") + animations[0].name + " first",
                       std::to_string(r.share()));
    }
}

struct Shape {
    const char* name;
    Tube tube;
    std::vector<Animation> animations;
};

// Files as other tools write them: a skin spread over joints, an armature scaled to centimetres,
// rigid parts on a joint and under none, no normals, animations whose keys start late.
TEST(MdlconvertPoseReference, CharactersOfEveryShapeArePosedAsGltfSkinsThem) {
    const Animation wave{"wave", {{2, {0, 0.5, 1}, {0, 45, 0}}, {1, {0, 1}, {0, -30}}}};
    const Animation bow{"bow", {{0, {0, 1}, {0, 60}}}};
    const Animation late{"late", {{1, {1 / 24.0, 13 / 24.0, 25 / 24.0}, {0, 50, 0}}}};
    Tube spread;
    spread.joints = 4, spread.rings = 17, spread.spreadWeights = true;
    Tube centimetres = spread;
    centimetres.armatureScale = 0.01;
    Tube parts = spread;
    parts.rigidParts = true;
    Tube bare = parts;
    bare.normals = false;
    bare.armatureScale = 0.01;
    const Shape shapes[] = {
        {"spread weights", spread, {wave, bow}},
        {"armature scaled 0.01", centimetres, {wave, bow, late}},
        {"rigid parts", parts, {bow, wave}},
        {"no normals, scaled, rigid", bare, {late, wave}},
    };
    for (const Shape& shape : shapes) {
        const Converted c = convert(gltfbuild::tubeCharacter(shape.tube, shape.animations));
        const auto& r = c.comparison;
        EXPECT_EQ(r.sequencesCompared, int(shape.animations.size())) << shape.name;
        EXPECT_LT(r.share(), bound) << shape.name << ": " << describe(r);
        EXPECT_EQ(r.uncovered, 0u) << shape.name << ": every glTF vertex is drawn";
        EXPECT_EQ(r.unpaired, 0u) << shape.name;
        EXPECT_NEAR(r.height, gameCharacterHeight, 1e-6 * gameCharacterHeight) << shape.name;
        RecordProperty(std::string("worst share, ") + shape.name, std::to_string(r.share()));
    }
}

// A scale that differs between the axes cannot be carried by a rigid bone: the rest pose is kept
// exactly (the scale baked into the vertices), the bends are approximated, and the import says so.
TEST(MdlconvertPoseReference, ANonUniformScaleKeepsTheRestShapeAndIsSaid) {
    Tube stretched;
    stretched.joints = 3, stretched.rings = 13;
    stretched.armatureScales = {1, 2, 0.5};
    const Animation still{"still", {{1, {0, 1}, {0, 0}}}};
    const Converted c = convert(gltfbuild::tubeCharacter(stretched, {still}));
    EXPECT_LT(c.comparison.share(), bound) << describe(c.comparison);
    EXPECT_EQ(c.comparison.uncovered, 0u);
    bool said = false;
    for (const std::string& line : c.imported.report.changes)
        said |= line.find("a scale that is not uniform") != std::string::npos;
    EXPECT_TRUE(said);
}

} // namespace
