// The model check against written models with one field broken at a time: each damage is refused
// with its own reason and the right file, and the variants the renderer copes with are accepted.
// The buffers are exactly as long as the files, so a sanitizer build also catches any read past
// their ends.
#include "studio/lighting.h"
#include "studio/mesh_prepare.h"
#include "studio/model_validate.h"
#include "studio/pose.h"
#include "studio_load_fixture.h"
#include "tools/modelwriter/sample_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <functional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Group files are handed over from index 1 on: group 0 has no file of its own here, since its
// sequences are animated from the main file, as animRecord shows. An empty result means that the
// model was accepted.
std::optional<ModelProblem> check(const mdl::ModelFiles& files) {
    ModelBytes bytes;
    bytes.main = files.main;
    bytes.texture = files.texture;
    for (std::size_t n = 1; n < files.groups.size(); ++n) bytes.groups[n] = files.groups[n];
    return validateModel(bytes);
}

// The reference points into the buffer itself, so writing through it edits the file. It goes stale
// as soon as the buffer grows, and the table offset is read from the header on each call, so a
// test that moves the table must not expect this to find the old record afterwards.
SequenceRecord& sequence(Bytes& f, int i) {
    return fixture::at<SequenceRecord>(f, fixture::header(f).sequenceOffset, i);
}
BoneRecord& bone(Bytes& f, int i) {
    return fixture::at<BoneRecord>(f, fixture::header(f).boneOffset, i);
}
// Looks in the first body part alone, which is why the submodel damages below are all reported for
// body part 0.
SubModelRecord& subModel(Bytes& f, int j) {
    const auto& part = fixture::at<BodyPartRecord>(f, fixture::header(f).bodyPartOffset);
    return fixture::at<SubModelRecord>(f, part.subModelOffset, j);
}
// Follows two offsets in turn, body part to submodel and submodel to mesh. A damage that changes
// either of them also changes what this returns from then on.
MeshRecord& mesh(Bytes& f, int sub, int m) {
    return fixture::at<MeshRecord>(f, subModel(f, sub).meshOffset, m);
}
TextureRecord& texture(Bytes& f, int i) {
    return fixture::at<TextureRecord>(f, fixture::header(f).textureOffset, i);
}
// Byte offset of the BoneAnimRecord of a group-0 sequence's blend set and bone.
std::size_t animRecord(Bytes& f, int seq, int set, int boneIndex) {
    // Sequence group 0 is the first record of its table. Its data offset and the sequence's own
    // animation offset are added to find the block, so both count towards where a group-0
    // animation lies in the main file.
    const auto& group = fixture::at<SequenceGroupRecord>(f, fixture::header(f).sequenceGroupOffset);
    const std::size_t block = std::size_t(group.groupDataOffset) + sequence(f, seq).animOffset;
    // Records are 12 bytes each, ordered by blend set and then by bone. With the sample's three
    // bones, set 1 and bone 2 give record 1 * 3 + 2 = 5, which starts 60 bytes into the block.
    return block + std::size_t(set * fixture::header(f).boneCount + boneIndex) * 12;
}
// Points a channel of a group-0 sequence at new run bytes appended to the end of the file.
void redirectChannel(Bytes& f, int seq, int set, int boneIndex, int channel, const Bytes& runs) {
    // Kept as an offset and not as a pointer, because the insertion at the end may move the whole
    // buffer.
    const std::size_t record = animRecord(f, seq, set, boneIndex);
    auto& anim = *reinterpret_cast<BoneAnimRecord*>(f.data() + record);
    // A channel's offset counts from the start of its own record, in 16 bits, so the old end of
    // the file must lie less than 65536 bytes after the record. It is written before the
    // insertion: at this point size() is still the place where the new runs will start, and the
    // reference is still good.
    anim.offset[channel] = std::uint16_t(f.size() - record);
    f.insert(f.end(), runs.begin(), runs.end());
}
// Gives a byte offset for fixture::at. A command stream starts with a 16-bit count, followed by 8
// bytes per vertex: vertex, normal and two texel coordinates. Hence + 2 + 8 in the damages is the
// vertex number of a command's second vertex, and + 2 + 2 is the normal number of its first.
std::size_t commandsOf(Bytes& f, int sub, int m) {
    return mesh(f, sub, m).commandOffset;
}
// Where the upload writes texture i's GL name: its record's pixel offset field.
std::int32_t nameField(Bytes& f, int i) {
    return fixture::header(f).textureOffset + i * std::int32_t(sizeof(TextureRecord)) +
           std::int32_t(offsetof(TextureRecord, pixelOffset));
}

// One way to break a model. The first two settings choose which sample model is written, breakIt
// edits its bytes, and the rest is the problem that the check must report.
struct Damage {
    const char* name;
    bool separateTextures;
    // Sequence groups in the sample, counting group 0 in the main file, so 1 means that there are
    // no group files and 3 means that there are two.
    int groups;
    std::function<void(mdl::ModelFiles&)> breakIt;
    ModelFileKind file;
    // Compared only when the problem lies in a group file; the other rows carry 0 as a filler.
    int group;
    // The whole text is compared, numbers included, so rewording a message in the check means
    // changing it here too.
    const char* reason;
};

// GoogleTest finds this overload by argument lookup and prints the case's name with a failure.
// Without it the parameter would be shown as raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

// The numbers in the reasons follow from the sample model: three bones, two bone controllers, two
// textures, two skin slots in two families, and five frames in sequence 1. Changing the sample
// therefore changes expectations here. Many rows use the first value outside a range, such as bone
// 3 of 3 or 129 bones where 128 are allowed, so that a limit off by one is noticed. Where an
// offset is near INT_MAX, adding a table's size to it in 32 bits would overflow and could make the
// end look small.
const Damage damages[] = {
    {"short main file", false, 1, [](auto& m) { m.main.resize(100); }, ModelFileKind::main, 0,
     "file too short for a header (100 bytes)"},
    {"short texture file", true, 1, [](auto& m) { m.texture.resize(211); }, ModelFileKind::texture,
     0, "file too short for a header (211 bytes)"},
    {"too many sequence groups", false, 1,
     [](auto& m) { fixture::header(m.main).sequenceGroupCount = 33; }, ModelFileKind::main, 0,
     "sequence group count 33 not in 0-32"},
    {"negative texture count leaves the skins no texture", false, 1,
     [](auto& m) { fixture::header(m.main).textureCount = -1; }, ModelFileKind::main, 0,
     "skin family 0 slot 0 names texture 0 of 0"},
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
         // Breaks the second of the two controllers, so the check has to go beyond the first
         // record. 5 is the first value above the range.
         fixture::at<BoneControllerRecord>(m.main, fixture::header(m.main).boneControllerOffset, 1)
             .inputSlot = 5;
     },
     ModelFileKind::main, 0, "bone controller 1 input slot 5 not in 0-4"},
    {"negative input slot", false, 1,
     [](auto& m) {
         // The other end of the range, this time in the first record.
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
    {"motion bone missing", false, 1, [](auto& m) { sequence(m.main, 1).motionBone = 3; },
     ModelFileKind::main, 0, "sequence 1 motion bone 3 of 3"},
    {"group beyond the count", false, 1, [](auto& m) { sequence(m.main, 1).groupIndex = 1; },
     ModelFileKind::main, 0, "sequence 1 names sequence group 1 of 1"},
    {"sequence group table past the end", false, 1,
     [](auto& m) {
         // The table holds one record here, and 103 bytes are left for it before the end of the
         // file. The offset itself is inside the file, so looking at the start of the table alone
         // would not find this.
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
         // A run starts with two bytes, the number of stored values and the number of frames
         // covered, followed by the 16-bit values. This one stores the value 7 for frames 0 and 1.
         // The file ends right after it, so nothing covers frame 2 of the five.
         redirectChannel(m.main, 1, 0, 0, 0, {1, 2, 7, 0});
     },
     ModelFileKind::main, 0, "sequence 1 blend 0 bone 0 channel 0: runs stop at frame 2 of 5"},
    {"run without values", false, 1,
     [](auto& m) {
         // Covers all five frames but stores no value for them, so there would be nothing to hold
         // or repeat. Placed in the last bone of blend set 1, it is found only if the check goes
         // through the second set as well.
         redirectChannel(m.main, 1, 1, 2, 2, {0, 5, 7, 0});
     },
     ModelFileKind::main, 0, "sequence 1 blend 1 bone 2 channel 2: run at frame 0 counts 0 of 5"},
    {"run covering no frame", false, 1,
     [](auto& m) {
         // Has a value but covers no frame, so a reader stepping from run to run would still stand
         // at frame 0 after it.
         redirectChannel(m.main, 0, 0, 0, 2, {1, 0, 7, 0});
     },
     ModelFileKind::main, 0, "sequence 0 blend 0 bone 0 channel 2: run at frame 0 counts 1 of 0"},
    {"run values past the end", false, 1,
     [](auto& m) {
         // The first run is complete: the value 5 for frame 0. The second promises four values, 8
         // bytes, for frames 1 to 4, but only 2 bytes follow its header, so the reported frame is
         // 1 and not 0.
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
         // 65536 * 65536 is 2^32, which becomes 0 when cut to 32 bits. A size worked out that
         // narrowly would fit in the file, so this row holds the check to wider arithmetic.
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
         // Entries are 16-bit, low byte first, and each family is a row of two slots. Family 1
         // slot 1 is entry 1 * 2 + 1 = 3, at byte 6. Setting its low byte gives texture 2, one
         // past the last of two.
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
         // The divisor stays 1, so the missing submodels alone are the reason.
         fixture::at<BodyPartRecord>(m.main, fixture::header(m.main).bodyPartOffset).subModelCount =
             0;
     },
     ModelFileKind::main, 0, "body part 0 has 0 submodels and divisor 1"},
    {"body divisor 0", false, 1,
     [](auto& m) {
         // The two submodels stay in place, so here the divisor alone is the reason.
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
    {"negative normal count owns no normal", false, 1,
     [](auto& m) { mesh(m.main, 0, 1).normalCount = -1; }, ModelFileKind::main, 0,
     "body part 0 submodel 0: mesh 1 command names normal 2 of 2"},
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
    // A stream is walked once for every mesh that names it; each mesh still holds it to its own
    // submodel's vertices and normals.
    {"stream shared with a submodel of fewer normals", false, 1,
     [](auto& m) { mesh(m.main, 1, 0).commandOffset = mesh(m.main, 0, 0).commandOffset; },
     ModelFileKind::main, 0, "body part 0 submodel 1: mesh 0 command names normal 1 of 1"},
    // The upload writes each texture's GL name over its pixel offset; nothing read later may lie
    // there. Each case lays something onto texture 0's field, whose value keeps it valid.
    {"skin table under a texture name", false, 1,
     [](auto& m) {
         // The skin table needs four 16-bit entries, 8 bytes, but the field has only 4. As the
         // field is the last of its record, the table runs on into the name of record 1.
         texture(m.main, 0).pixelOffset = 1; // with record 1's first name bytes: entries 1 0 0 1
         // Read as two entries, these bytes are 0 and 1. Together with 1 and 0 from the pixel
         // offset, they name existing textures in both families, so the overlap is the only thing
         // left to refuse.
         const std::uint8_t name[4] = {0, 0, 1, 0};
         std::copy_n(name, 4, texture(m.main, 1).name);
         fixture::header(m.main).skinTableOffset = nameField(m.main, 0);
     },
     ModelFileKind::main, 0,
     "texture 0 pixel offset, overwritten by the upload, lies in the skin table"},
    {"vertex bones under a texture name", false, 1,
     [](auto& m) {
         texture(m.main, 0).pixelOffset = 1; // bones 1, 0, 0
         // Submodel 1 has three vertices with one bone byte each, so its bone list takes three of
         // the field's four bytes. The bones it names all exist, which leaves the overlap as the
         // reason.
         subModel(m.main, 1).vertexBoneOffset = nameField(m.main, 0);
     },
     ModelFileKind::main, 0,
     "texture 0 pixel offset, overwritten by the upload, lies in body part 0 submodel 1 vertex "
     "bones"},
    {"later texture's pixels under an earlier name", false, 1,
     [](auto& m) { texture(m.main, 1).pixelOffset = nameField(m.main, 0); }, ModelFileKind::main, 0,
     "texture 0 pixel offset, overwritten by the upload, lies in the pixels and palette of texture "
     "1"},
    {"animation run under a texture name", false, 1,
     [](auto& m) {
         // Stored low byte first, the field reads 1, 5, 0, 0: one stored value, five frames
         // covered, and the 16-bit value 0. That is a complete run for a sequence of five frames,
         // so only its place is wrong.
         texture(m.main, 0).pixelOffset = 0x0501; // one value (0) for five frames
         const std::size_t record = animRecord(m.main, 1, 0, 0);
         auto& anim = *reinterpret_cast<BoneAnimRecord*>(m.main.data() + record);
         // The distance is unsigned and 16 bits wide, so the texture field must lie after the
         // animation record and less than 65536 bytes from it. A sample laid out otherwise would
         // point the channel somewhere else.
         anim.offset[0] = std::uint16_t(nameField(m.main, 0) - std::int32_t(record));
     },
     ModelFileKind::main, 0,
     "sequence 1 blend 0 bone 0 channel 0: run at frame 0 lies under texture 0 pixel offset, "
     "overwritten by the upload"},
    {"fan longer than the file", false, 1,
     [](auto& m) { fixture::at<std::int16_t>(m.main, commandsOf(m.main, 0, 1)) = -32768; },
     ModelFileKind::main, 0, "body part 0 submodel 0: mesh 1 commands leave the file"},
};

// Holds no state: each test writes its own model, so no damage carries over to the next case.
class DamagedModel : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedModel, IsRefusedWithItsReason) {
    const Damage& damage = GetParam();
    mdl::ModelFiles files =
        mdl::writeModel(mdl::sampleModel(damage.separateTextures, damage.groups));
    // Makes sure that the refusal further down comes from the damage. If the sample itself were
    // refused, a row could pass for the wrong cause.
    ASSERT_FALSE(check(files)) << "the undamaged model must pass";
    damage.breakIt(files);
    const auto problem = check(files);
    // Must be an assertion that ends the test, since the lines below read through the result,
    // which is empty when the model is accepted.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->reason, damage.reason);
    EXPECT_EQ(problem->file, damage.file);
    if (damage.file == ModelFileKind::group) {
        EXPECT_EQ(problem->group, damage.group);
    }
}

INSTANTIATE_TEST_SUITE_P(Validation, DamagedModel, ::testing::ValuesIn(damages),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, while the
                             // case names are written as phrases. "body divisor 0" becomes
                             // body_divisor_0. Two names that differ only in punctuation would
                             // become equal, and GoogleTest rejects duplicate names.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Files that look unusual but that the renderer reads safely.
TEST(Validation, AcceptsWhatTheRendererCopesWith) {
    // Each variant is applied to a newly written model with a single sequence group. No reason is
    // listed, as the check has to find nothing.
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
             // The flags matter here: with the sample's own flags a motion bone outside the three
             // bones is refused, as the damage "motion bone missing" shows.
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
             // One value for nine frames in a sequence of five. The last frame asked for lies
             // inside the run, so no further run is read, and the surplus is harmless.
             redirectChannel(m.main, 1, 0, 0, 0, {1, 9, 7, 0});
         }},
        {"a texture's pixels over its own name, read before it is written", false,
         [](auto& m) { texture(m.main, 0).pixelOffset = nameField(m.main, 0); }},
        {"earlier texture's pixels over a later name, read before it is written", false,
         [](auto& m) { texture(m.main, 0).pixelOffset = nameField(m.main, 1) - 2; }},
        {"main skin fields ignored with a texture file", true,
         [](auto& m) {
             // The main file holds no textures, so its skin fields are never read.
             fixture::header(m.main).skinSlotCount = -5;
             // Neither value could describe a table in the main file. They pass because the skins
             // are read from the texture file, whose fields are untouched.
             fixture::header(m.main).skinTableOffset = -1;
         }},
    };
    for (const auto& variant : variants) {
        mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel(variant.separateTextures, 1));
        variant.change(files);
        const auto problem = check(files);
        // The text after << is evaluated only if the expectation fails, and then there is a
        // problem to read the reason from.
        EXPECT_FALSE(problem) << variant.name << ": " << problem->reason;
    }
}

TEST(Validation, MainHeaderCheckGuardsTheCompanionFiles) {
    // Separate textures and three groups, so the header starts out naming both kinds of companion
    // file. The edits below add up: each check sees the earlier changes too.
    mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel(true, 3));
    EXPECT_FALSE(checkMainHeader(files.main));
    fixture::header(files.main).sequenceGroupCount = -1; // no group file to open
    EXPECT_FALSE(checkMainHeader(files.main));
    fixture::header(files.main).textureCount = -1; // textures in the main file, none of them used
    EXPECT_FALSE(checkMainHeader(files.main));
    // The texture count is still -1 at this point. It was accepted just above, so the refusal can
    // come only from the group count.
    fixture::header(files.main).sequenceGroupCount = 33;
    ASSERT_TRUE(checkMainHeader(files.main));
    EXPECT_EQ(checkMainHeader(files.main)->reason, "sequence group count 33 not in 0-32");
    // A view of the first 211 bytes of the same file. The group count in it is still 33, yet the
    // reason is the length, which shows that the length is judged before any header field.
    EXPECT_EQ(checkMainHeader({files.main.data(), 211})->reason,
              "file too short for a header (211 bytes)");
}

// Everything one frame of a loaded model computes without GL: every bone's transform and, per body
// part, the vertices in model space, the normals' colours and what each triangle command would send
// (vertex, normal, texel coordinates, texture size).
std::vector<float> frameDigest(ModelInstance& instance) {
    std::vector<float> out;
    ++drawCounter;
    // The bones come first, then the lighting, and both come before the parts are prepared. The
    // loop below reads boneTransforms, so it has to follow this call.
    setupBones(instance);
    setupLighting(instance);
    const ModelHeader& h = instance.header();
    // The cap keeps the loop inside boneTransforms whatever the header says, and a negative count
    // gives no pass at all.
    for (int b = 0; b < std::min(h.boneCount, std::int32_t(maxBones)); ++b)
        for (const auto& row : boneTransforms[b].m) out.insert(out.end(), row, row + 4);
    for (int part = 0; part < h.bodyPartCount; ++part) {
        // The choice has to be made before preparing, since prepareSubModel works on the
        // instance's current submodel. The vertex and colour arrays are shared between parts, so
        // their contents are copied out before the next pass of the loop.
        selectSubModel(instance, part);
        prepareSubModel(instance);
        const SubModelRecord& sub = *instance.currentSubModel;
        for (int v = 0; v < sub.vertexCount; ++v) {
            const Vec3& p = transformedVertices[v];
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        const std::uint8_t* row = skinRow(instance);
        // The colours of all the submodel's meshes are read as one list, so the counts are added
        // up. A negative count is taken as 0; otherwise a mesh with -4 would hide four normals of
        // its neighbours.
        int normals = 0;
        for (int m = 0; m < sub.meshCount; ++m)
            normals += std::max(
                recordAt<MeshRecord>(instance.modelData, sub.meshOffset, m)->normalCount, 0);
        for (int n = 0; n < normals; ++n)
            out.insert(out.end(), {normalColours[n].x, normalColours[n].y, normalColours[n].z});
        for (int m = 0; m < sub.meshCount; ++m) {
            const MeshRecord& mesh = *recordAt<MeshRecord>(instance.modelData, sub.meshOffset, m);
            const TextureRecord& texture = meshTexture(instance, row, mesh);
            const std::uint8_t* command = instance.modelData + mesh.commandOffset;
            // A count of 0 ends the stream. Positive counts are strips and negative ones fans,
            // with the absolute value giving the number of vertices. The signed count goes into
            // the digest, so a strip and a fan over the same vertices differ.
            for (int count = loadInt16(command); count != 0; count = loadInt16(command)) {
                out.push_back(float(count));
                command += 2;
                // A command with count 3 takes 2 + 3 * 8 = 26 bytes and adds 1 + 3 * 4 + 2 = 15
                // numbers to the digest.
                for (int k = std::abs(count); k > 0; --k, command += 8)
                    for (int field = 0; field < 4; ++field)
                        out.push_back(float(loadInt16(command + 2 * field)));
                out.insert(out.end(), {float(texture.width), float(texture.height)});
            }
        }
    }
    return out;
}

// Counts the format lets be odd: below zero they make their loops run zero times (a negative
// sequence group count opens no group file, a blend count of 1 or less poses set 0 alone), and a
// table of nothing may have any offset. Each odd model must load and compute exactly the frame of
// its plain form.
TEST(Validation, OddCountsLoadAndDrawAsTheirPlainForms) {
    using Change = std::function<void(mdl::ModelFiles&)>;
    const auto nothing = [](mdl::ModelFiles&) {};
    // Without body parts there are no meshes, so no mesh can name a skin slot that a case takes
    // away. The digest then consists of the bone transforms only.
    const auto noBodyParts = [](mdl::ModelFiles& m) { fixture::header(m.main).bodyPartCount = 0; };
    const struct {
        const char* name;
        bool separateTextures;
        int sequence;
        // The first change is made to both models and removes whatever would make the odd count
        // invalid for another cause. Then one model gets the odd form and the other its plain
        // equivalent.
        Change both, odd, plain;
    } cases[] = {
        {"blend count 0", false, 1, nothing, [](auto& m) { sequence(m.main, 1).blendCount = 0; },
         [](auto& m) { sequence(m.main, 1).blendCount = 1; }},
        {"blend count -3", false, 1, nothing, [](auto& m) { sequence(m.main, 1).blendCount = -3; },
         [](auto& m) { sequence(m.main, 1).blendCount = 1; }},
        {"sequence group count -1", false, 0, nothing,
         [](auto& m) { fixture::header(m.main).sequenceGroupCount = -1; },
         [](auto& m) { fixture::header(m.main).sequenceGroupCount = 1; }},
        {"bone controller count -2 at no offset", false, 1,
         [](auto& m) {
             // These two channels name bone controllers in the sample. Setting them to -1, no
             // controller, is needed in both forms, because a table without entries would
             // otherwise leave them naming a missing one.
             bone(m.main, 1).controllerIndex[4] = -1;
             bone(m.main, 2).controllerIndex[2] = -1;
         },
         [](auto& m) {
             fixture::header(m.main).boneControllerCount = -2;
             fixture::header(m.main).boneControllerOffset = INT_MIN;
         },
         [](auto& m) { fixture::header(m.main).boneControllerCount = 0; }},
        {"mesh count -1 at no offset", false, 1, nothing,
         [](auto& m) {
             subModel(m.main, 0).meshCount = -1;
             subModel(m.main, 0).meshOffset = -77;
         },
         [](auto& m) { subModel(m.main, 0).meshCount = 0; }},
        {"vertex count -3 at no offset", false, 1,
         [](auto& m) { subModel(m.main, 0).meshCount = 0; },
         [](auto& m) {
             // The meshes were removed in both forms beforehand, since their commands would name
             // vertices that no longer exist. The two offsets lie far outside the file and must
             // not matter when nothing is read through them.
             subModel(m.main, 0).vertexCount = -3;
             subModel(m.main, 0).vertexBoneOffset = INT_MAX;
             subModel(m.main, 0).vertexOffset = INT_MIN;
         },
         [](auto& m) { subModel(m.main, 0).vertexCount = 0; }},
        {"normal count -4 on a mesh that draws nothing", false, 1,
         [](auto& m) {
             // The stream's closing zero, so the mesh names no normal.
             mesh(m.main, 1, 0).commandOffset += 2 + 3 * 8;
         },
         [](auto& m) { mesh(m.main, 1, 0).normalCount = -4; },
         [](auto& m) { mesh(m.main, 1, 0).normalCount = 0; }},
        {"body part count -1 at no offset", false, 1, nothing,
         [](auto& m) {
             fixture::header(m.main).bodyPartCount = -1;
             fixture::header(m.main).bodyPartOffset = INT_MIN;
         },
         noBodyParts},
        {"skin counts -2 and -3 at no offset", true, 1, noBodyParts,
         [](auto& m) {
             // Multiplied, these counts give +6, which looks like a table of six entries at offset
             // -1. Each has to be taken as none on its own before the size is worked out.
             fixture::header(m.texture).skinSlotCount = -2;
             fixture::header(m.texture).skinFamilyCount = -3;
             fixture::header(m.texture).skinTableOffset = -1;
         },
         [](auto& m) {
             fixture::header(m.texture).skinSlotCount = 0;
             fixture::header(m.texture).skinFamilyCount = 0;
         }},
        {"skin slot count below zero with many families", true, 1, noBodyParts,
         [](auto& m) {
             // INT_MIN times 63 does not fit in 32 bits, so this also covers the size calculation
             // with a negative factor.
             fixture::header(m.texture).skinSlotCount = INT_MIN;
             fixture::header(m.texture).skinFamilyCount = 63;
         },
         [](auto& m) {
             fixture::header(m.texture).skinSlotCount = 0;
             fixture::header(m.texture).skinFamilyCount = 63;
         }},
        {"texture count -1 in the main file", false, 1,
         [noBodyParts](auto& m) {
             noBodyParts(m);
             // With no families, no skin entry names a texture. The plain form keeps its textures
             // while the odd one has none, and the digests can still agree because textures enter
             // them only through meshes.
             fixture::header(m.main).skinFamilyCount = 0;
         },
         [](auto& m) { fixture::header(m.main).textureCount = -1; }, nothing},
        {"texture count -5 in the texture file at no offset", true, 1,
         [noBodyParts](auto& m) {
             noBodyParts(m);
             // The skins of this model live in the texture file, so the family count is cleared
             // there, while the body parts are cleared in the main file.
             fixture::header(m.texture).skinFamilyCount = 0;
         },
         [](auto& m) {
             fixture::header(m.texture).textureCount = -5;
             fixture::header(m.texture).textureOffset = INT_MIN;
         },
         [](auto& m) { fixture::header(m.texture).textureCount = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> frames[2];
        // Pass 0 builds the plain form and pass 1 the odd one, each with its own files and
        // instance, so nothing loaded for one can help the other.
        for (int odd = 0; odd < 2; ++odd) {
            mdl::ModelFiles files = mdl::writeModel(mdl::sampleModel(c.separateTextures, 1));
            c.both(files);
            (odd ? c.odd : c.plain)(files);
            ModelInstance instance;
            // Goes through the real loading and not just the check. An empty text means success;
            // anything else ends the test before an unloaded instance is used.
            const std::string problem = fixture::load(instance, files);
            ASSERT_EQ(problem, "") << (odd ? "odd" : "plain");
            instance.selectSequence(c.sequence);
            // Halfway between frames 1 and 2, so that the pose depends on more than one stored
            // frame.
            instance.frame = 1.5f;
            // A blend away from zero, so that mixing in set 1 by mistake could show up in the bone
            // transforms.
            instance.blendBytes[0] = 100;
            instance.skinFamily = 1; // a row past the first where there are rows
            frames[odd] = frameDigest(instance);
        }
        // Two empty digests would be equal without proving anything. Even without body parts, the
        // sample's three bones give 3 * 12 = 36 numbers.
        EXPECT_FALSE(frames[0].empty());
        // Compared exactly, without a tolerance: both forms should run the same calculations on
        // the same values.
        EXPECT_EQ(frames[1], frames[0]);
    }
}

} // namespace
