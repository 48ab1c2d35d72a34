// The model check against written models with one field broken at a time: each damage is refused
// with its own reason and the right file, and the variants the renderer copes with are accepted.
// The buffers are exactly as long as the files, so a sanitizer build also catches any read past
// their ends.
#include "studio/model_validate.h"
#include "studio_load_fixture.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<ModelProblem> check(const mdl::ModelFiles& files) {
    ModelBytes bytes;
    bytes.main = files.main;
    bytes.texture = files.texture;
    for (std::size_t n = 1; n < files.groups.size(); ++n) bytes.groups[n] = files.groups[n];
    return validateModel(bytes);
}

SequenceRecord& sequence(Bytes& f, int i) {
    return fixture::at<SequenceRecord>(f, fixture::header(f).sequenceOffset, i);
}
BoneRecord& bone(Bytes& f, int i) {
    return fixture::at<BoneRecord>(f, fixture::header(f).boneOffset, i);
}
SubModelRecord& subModel(Bytes& f, int j) {
    const auto& part = fixture::at<BodyPartRecord>(f, fixture::header(f).bodyPartOffset);
    return fixture::at<SubModelRecord>(f, part.subModelOffset, j);
}
MeshRecord& mesh(Bytes& f, int sub, int m) {
    return fixture::at<MeshRecord>(f, subModel(f, sub).meshOffset, m);
}
TextureRecord& texture(Bytes& f, int i) {
    return fixture::at<TextureRecord>(f, fixture::header(f).textureOffset, i);
}
// Byte offset of the BoneAnimRecord of a group-0 sequence's blend set and bone.
std::size_t animRecord(Bytes& f, int seq, int set, int boneIndex) {
    const auto& group = fixture::at<SequenceGroupRecord>(f, fixture::header(f).sequenceGroupOffset);
    const std::size_t block = std::size_t(group.groupDataOffset) + sequence(f, seq).animOffset;
    return block + std::size_t(set * fixture::header(f).boneCount + boneIndex) * 12;
}
// Points a channel of a group-0 sequence at new run bytes appended to the end of the file.
void redirectChannel(Bytes& f, int seq, int set, int boneIndex, int channel, const Bytes& runs) {
    const std::size_t record = animRecord(f, seq, set, boneIndex);
    auto& anim = *reinterpret_cast<BoneAnimRecord*>(f.data() + record);
    anim.offset[channel] = std::uint16_t(f.size() - record);
    f.insert(f.end(), runs.begin(), runs.end());
}
std::size_t commandsOf(Bytes& f, int sub, int m) {
    return mesh(f, sub, m).commandOffset;
}

struct Damage {
    const char* name;
    bool separateTextures;
    int groups;
    std::function<void(mdl::ModelFiles&)> breakIt;
    ModelFileKind file;
    int group;
    const char* reason;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

const Damage damages[] = {
    {"short main file", false, 1, [](auto& m) { m.main.resize(100); }, ModelFileKind::main, 0,
     "file too short for a header (100 bytes)"},
    {"short texture file", true, 1, [](auto& m) { m.texture.resize(211); }, ModelFileKind::texture,
     0, "file too short for a header (211 bytes)"},
    {"too many sequence groups", false, 1,
     [](auto& m) { fixture::header(m.main).sequenceGroupCount = 33; }, ModelFileKind::main, 0,
     "sequence group count 33 not in 0-32"},
    {"negative texture count", false, 1, [](auto& m) { fixture::header(m.main).textureCount = -1; },
     ModelFileKind::main, 0, "texture count -1"},
    {"bone table past the end", false, 1,
     [](auto& m) { fixture::header(m.main).boneOffset = std::int32_t(m.main.size()) - 300; },
     ModelFileKind::main, 0, "bone table outside the file"},
    {"bone table offset wrapping", false, 1,
     [](auto& m) { fixture::header(m.main).boneOffset = INT_MAX - 100; }, ModelFileKind::main, 0,
     "bone table outside the file"},
    {"129th bone", false, 1, [](auto& m) { fixture::header(m.main).boneCount = 129; },
     ModelFileKind::main, 0, "bone count 129 not in 0-128"},
    {"parent after child", false, 1, [](auto& m) { bone(m.main, 1).parentBone = 2; },
     ModelFileKind::main, 0, "bone 1 parent 2 comes after it"},
    {"parent is itself", false, 1, [](auto& m) { bone(m.main, 2).parentBone = 2; },
     ModelFileKind::main, 0, "bone 2 parent 2 comes after it"},
    {"negative parent", false, 1, [](auto& m) { bone(m.main, 1).parentBone = -2; },
     ModelFileKind::main, 0, "bone 1 parent -2 does not exist"},
    {"missing bone controller", false, 1, [](auto& m) { bone(m.main, 2).controllerIndex[2] = 2; },
     ModelFileKind::main, 0, "bone 2 channel 2 names bone controller 2 of 2"},
    {"fifth bone controller", false, 1,
     [](auto& m) { fixture::header(m.main).boneControllerCount = 5; }, ModelFileKind::main, 0,
     "bone controller count 5 not in 0-4"},
    {"input slot 5", false, 1,
     [](auto& m) {
         fixture::at<BoneControllerRecord>(m.main, fixture::header(m.main).boneControllerOffset, 1)
             .inputSlot = 5;
     },
     ModelFileKind::main, 0, "bone controller 1 input slot 5 not in 0-4"},
    {"negative input slot", false, 1,
     [](auto& m) {
         fixture::at<BoneControllerRecord>(m.main, fixture::header(m.main).boneControllerOffset, 0)
             .inputSlot = -1;
     },
     ModelFileKind::main, 0, "bone controller 0 input slot -1 not in 0-4"},
    {"no sequence", false, 1, [](auto& m) { fixture::header(m.main).sequenceCount = 0; },
     ModelFileKind::main, 0, "sequence count 0"},
    {"sequence count too large", false, 1,
     [](auto& m) { fixture::header(m.main).sequenceCount = 1 << 20; }, ModelFileKind::main, 0,
     "sequence table outside the file"},
    {"no frames", false, 1, [](auto& m) { sequence(m.main, 1).frameCount = 0; },
     ModelFileKind::main, 0, "sequence 1 frame count 0"},
    {"no blend sets", false, 1, [](auto& m) { sequence(m.main, 1).blendCount = 0; },
     ModelFileKind::main, 0, "sequence 1 blend count 0"},
    {"motion bone missing", false, 1, [](auto& m) { sequence(m.main, 1).motionBone = 3; },
     ModelFileKind::main, 0, "sequence 1 motion bone 3 of 3"},
    {"group beyond the count", false, 1, [](auto& m) { sequence(m.main, 1).groupIndex = 1; },
     ModelFileKind::main, 0, "sequence 1 names sequence group 1 of 1"},
    {"sequence group table past the end", false, 1,
     [](auto& m) {
         fixture::header(m.main).sequenceGroupOffset = std::int32_t(m.main.size()) - 103;
     },
     ModelFileKind::main, 0, "sequence group table outside the file"},
    {"animation past the end", false, 1,
     [](auto& m) { sequence(m.main, 1).animOffset = std::int32_t(m.main.size()); },
     ModelFileKind::main, 0, "sequence 1 animation outside the file"},
    {"animation offset wrapping", false, 1,
     [](auto& m) { sequence(m.main, 1).animOffset = INT_MAX; }, ModelFileKind::main, 0,
     "sequence 1 animation outside the file"},
    {"runs stop short", false, 1,
     [](auto& m) {
         redirectChannel(m.main, 1, 0, 0, 0, {1, 2, 7, 0});
     },
     ModelFileKind::main, 0, "sequence 1 blend 0 bone 0 channel 0: runs stop at frame 2 of 5"},
    {"run without values", false, 1,
     [](auto& m) {
         redirectChannel(m.main, 1, 1, 2, 2, {0, 5, 7, 0});
     },
     ModelFileKind::main, 0, "sequence 1 blend 1 bone 2 channel 2: run at frame 0 counts 0 of 5"},
    {"run covering no frame", false, 1,
     [](auto& m) {
         redirectChannel(m.main, 0, 0, 0, 2, {1, 0, 7, 0});
     },
     ModelFileKind::main, 0, "sequence 0 blend 0 bone 0 channel 2: run at frame 0 counts 1 of 0"},
    {"run values past the end", false, 1,
     [](auto& m) {
         redirectChannel(m.main, 1, 0, 1, 3, {1, 1, 5, 0, 4, 4, 1, 0});
     },
     ModelFileKind::main, 0, "sequence 1 blend 0 bone 1 channel 3: run at frame 1 leaves the file"},
    {"run in a group file leaving it", false, 3,
     [](auto& m) { m.groups[2].resize(m.groups[2].size() - 2); }, ModelFileKind::group, 2,
     "sequence 3 blend 0 bone 1 channel 0: run at frame 2 leaves the file"},
    {"group file missing", false, 3, [](auto& m) { m.groups[1].clear(); }, ModelFileKind::group, 1,
     "sequence 2 animation outside the file"},
    {"texture without pixels", false, 1,
     [](auto& m) { texture(m.main, 1).pixelOffset = std::int32_t(m.main.size()) - 700; },
     ModelFileKind::main, 0, "texture 1 pixels and palette outside the file"},
    {"texture size wrapping 32 bits", false, 1,
     [](auto& m) {
         texture(m.main, 0).width = 65536;
         texture(m.main, 0).height = 65536;
     },
     ModelFileKind::main, 0, "texture 0 pixels and palette outside the file"},
    {"texture of width 0", false, 1, [](auto& m) { texture(m.main, 1).width = 0; },
     ModelFileKind::main, 0, "texture 1 size 0x3"},
    {"texture table past the end", true, 1,
     [](auto& m) { fixture::header(m.texture).textureCount = 1000; }, ModelFileKind::texture, 0,
     "texture table outside the file"},
    {"skin entry naming no texture", true, 1,
     [](auto& m) {
         const std::int32_t skins = fixture::header(m.texture).skinTableOffset;
         m.texture[skins + 6] = 2; // family 1, slot 1
     },
     ModelFileKind::texture, 0, "skin family 1 slot 1 names texture 2 of 2"},
    {"textures counted but no table", false, 1,
     [](auto& m) { fixture::header(m.main).textureOffset = 0; }, ModelFileKind::main, 0,
     "skin family 0 slot 0 names texture 0 of 0"},
    {"skin table past the end", false, 1,
     [](auto& m) { fixture::header(m.main).skinFamilyCount = 100000; }, ModelFileKind::main, 0,
     "skin table outside the file"},
    {"mesh skin slot outside the table", false, 1, [](auto& m) { mesh(m.main, 1, 0).skinSlot = 2; },
     ModelFileKind::main, 0,
     "body part 0 submodel 1: mesh 0 skin slot 2 outside a skin table of 2 slots and 2 families"},
    {"no submodel", false, 1,
     [](auto& m) {
         fixture::at<BodyPartRecord>(m.main, fixture::header(m.main).bodyPartOffset).subModelCount =
             0;
     },
     ModelFileKind::main, 0, "body part 0 has 0 submodels and divisor 1"},
    {"body divisor 0", false, 1,
     [](auto& m) {
         fixture::at<BodyPartRecord>(m.main, fixture::header(m.main).bodyPartOffset).bodyDivisor =
             0;
     },
     ModelFileKind::main, 0, "body part 0 has 2 submodels and divisor 0"},
    {"body part table past the end", false, 1,
     [](auto& m) { fixture::header(m.main).bodyPartCount = 1000000; }, ModelFileKind::main, 0,
     "body part table outside the file"},
    {"2049 vertices", false, 1, [](auto& m) { subModel(m.main, 0).vertexCount = 2049; },
     ModelFileKind::main, 0, "body part 0 submodel 0: vertex count 2049 not in 0-2048"},
    {"vertex bone missing", false, 1,
     [](auto& m) { m.main[subModel(m.main, 0).vertexBoneOffset + 1] = 3; }, ModelFileKind::main, 0,
     "body part 0 submodel 0: vertex 1 names bone 3 of 3"},
    {"normal bone missing", false, 1,
     [](auto& m) { m.main[subModel(m.main, 1).normalBoneOffset] = 200; }, ModelFileKind::main, 0,
     "body part 0 submodel 1: normal 0 names bone 200 of 3"},
    {"vertices past the end", false, 1,
     [](auto& m) { subModel(m.main, 1).vertexOffset = std::int32_t(m.main.size()) - 30; },
     ModelFileKind::main, 0, "body part 0 submodel 1: vertices outside the file"},
    {"2050 normals", false, 1, [](auto& m) { mesh(m.main, 0, 0).normalCount = 2049; },
     ModelFileKind::main, 0, "body part 0 submodel 0: 2050 normals, more than 2048"},
    {"negative normal count", false, 1, [](auto& m) { mesh(m.main, 0, 1).normalCount = -1; },
     ModelFileKind::main, 0, "body part 0 submodel 0: mesh 1 normal count -1"},
    {"command naming a missing vertex", false, 1,
     [](auto& m) { fixture::at<std::int16_t>(m.main, commandsOf(m.main, 0, 1) + 2 + 8) = 5; },
     ModelFileKind::main, 0, "body part 0 submodel 0: mesh 1 command names vertex 5 of 5"},
    {"command naming a negative vertex", false, 1,
     [](auto& m) { fixture::at<std::int16_t>(m.main, commandsOf(m.main, 1, 0) + 2) = -1; },
     ModelFileKind::main, 0, "body part 0 submodel 1: mesh 0 command names vertex -1 of 3"},
    {"command naming a missing normal", false, 1,
     [](auto& m) { fixture::at<std::int16_t>(m.main, commandsOf(m.main, 0, 0) + 2 + 2) = 3; },
     ModelFileKind::main, 0, "body part 0 submodel 0: mesh 0 command names normal 3 of 3"},
    {"command stream without its end", false, 1,
     [](auto& m) { mesh(m.main, 0, 0).commandOffset = std::int32_t(m.main.size()) - 1; },
     ModelFileKind::main, 0, "body part 0 submodel 0: mesh 0 commands leave the file"},
    {"strip longer than the file", false, 1,
     [](auto& m) { fixture::at<std::int16_t>(m.main, commandsOf(m.main, 1, 0)) = 32767; },
     ModelFileKind::main, 0, "body part 0 submodel 1: mesh 0 commands leave the file"},
    {"fan longer than the file", false, 1,
     [](auto& m) { fixture::at<std::int16_t>(m.main, commandsOf(m.main, 0, 1)) = -32768; },
     ModelFileKind::main, 0, "body part 0 submodel 0: mesh 1 commands leave the file"},
};

class DamagedModel : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedModel, IsRefusedWithItsReason) {
    const Damage& damage = GetParam();
    mdl::ModelFiles files =
        mdl::writeModel(mdl::sampleModel(damage.separateTextures, damage.groups));
    ASSERT_FALSE(check(files)) << "the undamaged model must pass";
    damage.breakIt(files);
    const auto problem = check(files);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->reason, damage.reason);
    EXPECT_EQ(problem->file, damage.file);
    if (damage.file == ModelFileKind::group) {
        EXPECT_EQ(problem->group, damage.group);
    }
}

INSTANTIATE_TEST_SUITE_P(Validation, DamagedModel, ::testing::ValuesIn(damages),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Files that look unusual but that the renderer reads safely.
TEST(Validation, AcceptsWhatTheRendererCopesWith) {
    const struct {
        const char* name;
        bool separateTextures;
        std::function<void(mdl::ModelFiles&)> change;
    } variants[] = {
        {"blend count 3 reads sets 0 and 1", false,
         [](auto& m) { sequence(m.main, 1).blendCount = 3; }},
        {"blend count 7 reads sets 0 and 1", false,
         [](auto& m) { sequence(m.main, 1).blendCount = 7; }},
        {"motion bone unused without motion flags", false,
         [](auto& m) {
             sequence(m.main, 1).motionFlags = 0;
             sequence(m.main, 1).motionBone = 99;
         }},
        {"no body parts", false, [](auto& m) { fixture::header(m.main).bodyPartCount = 0; }},
        {"no sequence group count", false,
         [](auto& m) { fixture::header(m.main).sequenceGroupCount = 0; }},
        {"skin table of one family", false,
         [](auto& m) { fixture::header(m.main).skinFamilyCount = 1; }},
        {"last run reaching past the frames", false,
         [](auto& m) {
             redirectChannel(m.main, 1, 0, 0, 0, {1, 9, 7, 0});
         }},
        {"main skin fields ignored with a texture file", true,
         [](auto& m) {
             // The main file holds no textures, so its skin fields are never read.
             fixture::header(m.main).skinSlotCount = -5;
             fixture::header(m.main).skinTableOffset = -1;
         }},
    };
    for (const auto& variant : variants) {
        mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel(variant.separateTextures, 1));
        variant.change(files);
        const auto problem = check(files);
        EXPECT_FALSE(problem) << variant.name << ": " << problem->reason;
    }
}

TEST(Validation, MainHeaderCheckGuardsTheCompanionFiles) {
    mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel(true, 3));
    EXPECT_FALSE(checkMainHeader(files.main));
    fixture::header(files.main).sequenceGroupCount = -1;
    ASSERT_TRUE(checkMainHeader(files.main));
    EXPECT_EQ(checkMainHeader(files.main)->reason, "sequence group count -1 not in 0-32");
    EXPECT_EQ(checkMainHeader({files.main.data(), 211})->reason,
              "file too short for a header (211 bytes)");
}

} // namespace
