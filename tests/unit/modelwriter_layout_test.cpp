// The files the model writer lays out, read back through the record layouts: every header count
// and offset leads to what the description holds, the animation decodes to the described values
// frame by frame, textures move to the texture file when asked, and bad descriptions are refused.
#include "modelwriter_runs.h"
#include "scratch.h"
#include "studio/model_names.h"
#include "studio/records.h"
#include "tools/modelwriter/model_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A made-up value for every channel frame, with repeats (so runs get tails) and some channels left
// without animation.
mdl::ChannelFrames channelValues(int sequence, int blend, int bone, int channel, int frames) {
    // Drops every third combination: for sequence 0 and bone 0, channels 0 and 3 stay empty.
    if ((sequence + bone + channel) % 3 == 0) return {};
    mdl::ChannelFrames values;
    // f / 2 gives each value twice. Sequence 0, blend 0, bone 0, channel 1 over three frames gives
    // 0, 0, 4. Bone and channel change the step, blend and sequence the start, so a stream read
    // from the wrong place is likely to show.
    for (int f = 0; f < frames; ++f)
        values.push_back(std::int16_t((f / 2) * (channel + 1) * (bone + 2) - 7 * blend - sequence));
    return values;
}

// Derives most fields from index so that two sequences differ, and a record read at the wrong
// index fails the comparison.
mdl::SequenceDesc sequence(int index, const char* name, int frames, int blends, int group,
                           int bones) {
    mdl::SequenceDesc s;
    s.name = name;
    s.framesPerSecond = 10.0f + float(index);
    s.frameCount = frames;
    s.group = group;
    s.motionFlags = index;
    // The remainder keeps the bone in range: with three bones, sequence 3 uses bone 0.
    s.motionBone = index % bones;
    s.blendKind = {index, 8};
    s.blendStart = {-float(index), -45.0f};
    s.blendEnd = {float(index), 45.0f};
    for (int b = 0; b < blends; ++b) {
        // One entry per bone, each with channelCount channels; the writer refuses a set whose size
        // differs from the number of bones.
        mdl::BlendSet set(static_cast<std::size_t>(bones));
        for (int bone = 0; bone < bones; ++bone)
            for (int c = 0; c < mdl::channelCount; ++c)
                set[bone][c] = channelValues(index, b, bone, c, frames);
        s.blends.push_back(set);
    }
    return s;
}

// The seed sets the first index and the first palette byte, so the textures differ in both. Values
// wrap at 256 through the cast.
mdl::TextureDesc texture(const char* name, int flags, int width, int height, int seed) {
    mdl::TextureDesc t;
    t.name = name;
    t.flags = flags;
    t.width = width;
    t.height = height;
    for (int i = 0; i < width * height; ++i) t.indices.push_back(std::uint8_t(seed + 3 * i));
    for (int i = 0; i < 768; ++i) t.palette[i] = std::uint8_t(seed * 7 + i);
    return t;
}

// Three bones, two controllers, four sequences in two groups (one with two blend sets), two body
// parts with three submodels, a strip and a fan, two textures and two skin families.
mdl::ModelDesc fixtureModel() {
    // RefusesInvalidDescriptions breaks this model one detail at a time and expects error texts
    // with its counts in them, such as "5 values for 4 frames". Changing a count here means
    // adjusting those texts.
    mdl::ModelDesc m;
    m.name = "fixture";
    // Parents come before their children, as the writer demands: root is 0, body hangs on it, jaw
    // on body.
    m.bones = {
        {"root",
         -1,
         {0, 0, 1, 0, 0, 0},
         {0.5f, 0.5f, 0.5f, 0.01f, 0.01f, 0.01f},
         {-1, -1, -1, -1, -1, -1}},
        {"body", 0, {1, 2, 3, 0.1f, 0.2f, 0.3f}, {1, 1, 1, 1, 1, 1}, {-1, -1, -1, -1, -1, 0}},
        {"jaw", 1, {0, 0, -1, 0, 0, 0}, {2, 2, 2, 2, 2, 2}, {-1, 1, -1, -1, -1, -1}}};
    m.controllers = {{1, 32, -30, 30, 0}, {2, 2 | 0x8000, 0, 1, 4}};
    // The arguments after the name are frames, blend sets, group and bones. "wave" is the one with
    // two blend sets, and "dive" has a single frame, the smallest count allowed.
    m.sequences = {sequence(0, "idle", 3, 1, 0, 3), sequence(1, "wave", 4, 2, 0, 3),
                   sequence(2, "jump", 6, 1, 1, 3), sequence(3, "dive", 1, 1, 1, 3)};

    mdl::SubModelDesc full;
    full.name = "full";
    full.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}};
    full.vertexBones = {0, 1, 1, 2};
    mdl::MeshDesc front;
    front.skinSlot = 0;
    front.normals = {{0, 0, 1}, {0, 1, 0}};
    front.normalBones = {1, 2};
    // A command is a fan flag and its vertices, each written as vertex index, normal index, s and
    // t.
    front.commands = {{false, {{0, 0, 0, 0}, {1, 1, 4, 0}, {2, 0, 0, 4}, {3, 1, 4, 4}}}};
    mdl::MeshDesc back;
    back.skinSlot = 1;
    back.normals = {{0, 0, -1}};
    back.normalBones = {0};
    // Normal indices run through the whole submodel and not the single mesh: front holds normals 0
    // and 1, so the one normal of back is index 2. Swapping the two meshes would therefore break
    // the indices. The fan's last vertex also carries a negative and a large texture coordinate.
    back.commands = {{true, {{3, 2, 1, 2}, {2, 0, 0, 2}, {1, 1, -1, 300}}},
                     {false, {{0, 2, 0, 0}, {1, 2, 1, 0}, {2, 2, 0, 1}}}};
    full.meshes = {front, back};

    mdl::SubModelDesc low;
    low.name = "low";
    low.vertices = {{2, 2, 2}, {3, 2, 2}, {2, 3, 2}};
    low.vertexBones = {1, 1, 1};
    mdl::MeshDesc only;
    only.skinSlot = 1;
    only.normals = {{1, 0, 0}};
    only.normalBones = {1};
    only.commands = {{true, {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}}}};
    low.meshes = {only};

    mdl::SubModelDesc bare; // a submodel with nothing to draw (a hidden choice)
    bare.name = "bare";

    m.bodyParts = {{"torso", 1, {full, low}}, {"hat", 2, {bare}}};
    m.textures = {texture("cloth", 0, 2, 3, 1), texture("visor", 2, 4, 1, 9)};
    // The second family swaps the two textures, so a skin table read with rows and columns mixed
    // up, or at the wrong row, is noticed.
    m.skinFamilies = {{0, 1}, {1, 0}};
    return m;
}

// Does no bounds check, unlike record and int16At below; the caller must know that four bytes
// exist at this position.
std::int32_t read32(const Bytes& file, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, file.data() + at, 4);
    return v;
}

// Copies the record out, so the file's bytes need no alignment. A record that does not fit fails
// the test and comes back zeroed, which lets the caller go on without reading past the end. It
// serves for single bytes and packed vectors as well.
template <class Record> Record record(const Bytes& file, std::int32_t offset, int index = 0) {
    const std::size_t at = std::size_t(offset) + std::size_t(index) * sizeof(Record);
    EXPECT_LE(at + sizeof(Record), file.size()) << "record past the end of the file";
    Record r{};
    if (at + sizeof(Record) <= file.size()) std::memcpy(&r, file.data() + at, sizeof r);
    return r;
}

// Returns 0 past the end after reporting it; for the walk over a command stream in expectGeometry
// that also reads as the end mark.
std::int16_t int16At(const Bytes& file, std::size_t at) {
    EXPECT_LE(at + 2, file.size());
    return at + 2 <= file.size() ? loadInt16(file.data() + at) : 0;
}

void expectHeaderName(const ModelHeader& h, const char* name) {
    // Built from exactly four characters, because ident has no terminator to stop at.
    EXPECT_EQ(std::string(h.ident, 4), "QRVM"); // our own mark; no reader checks it
    EXPECT_EQ(h.version, 10);
    EXPECT_STREQ(h.name, name);
}

// Every sequence's animation block, found as the renderer finds it, decodes to the description.
void expectAnimation(const mdl::ModelFiles& files, const mdl::ModelDesc& m) {
    const auto h = record<ModelHeader>(files.main, 0);
    const auto group0 = record<SequenceGroupRecord>(files.main, h.sequenceGroupOffset);
    for (int s = 0; s < h.sequenceCount; ++s) {
        const auto seq = record<SequenceRecord>(files.main, h.sequenceOffset, s);
        const mdl::SequenceDesc& desc = m.sequences[s];
        SCOPED_TRACE(desc.name);
        // A failed assertion leaves this helper but not the test that called it, which goes on
        // with its next check.
        ASSERT_EQ(seq.groupIndex, desc.group);
        ASSERT_EQ(seq.blendCount, int(desc.blends.size()));
        // Group 0 lives in the main file, and its blocks are counted from the group record's data
        // offset. Other groups have a file each, where animOffset counts from the file's start.
        const Bytes& file = desc.group == 0 ? files.main : files.groups[desc.group];
        const std::size_t block =
            std::size_t(seq.animOffset) + (desc.group == 0 ? group0.groupDataOffset : 0);
        for (std::size_t b = 0; b < desc.blends.size(); ++b)
            for (int bone = 0; bone < h.boneCount; ++bone) {
                // The block is a table of records, blend set by blend set, with one record per
                // bone: with three bones, blend 1 and bone 2 is entry 1 * 3 + 2 = 5.
                const std::size_t at = block + (b * h.boneCount + bone) * sizeof(BoneAnimRecord);
                ASSERT_LE(at + sizeof(BoneAnimRecord), file.size());
                BoneAnimRecord anim;
                std::memcpy(&anim, file.data() + at, sizeof anim);
                for (int c = 0; c < mdl::channelCount; ++c) {
                    SCOPED_TRACE("blend " + std::to_string(b) + " bone " + std::to_string(bone) +
                                 " channel " + std::to_string(c));
                    const mdl::ChannelFrames& want = desc.blends[b][bone][c];
                    // An offset of 0 is the mark for a channel without animation. A real stream
                    // cannot have it, as offsets count from the bone's own record and 0 would be
                    // the record itself.
                    if (want.empty()) {
                        EXPECT_EQ(anim.offset[c], 0);
                        continue;
                    }
                    ASSERT_NE(anim.offset[c], 0);
                    // Relative to this bone's record, not to the block or the file, so a stream is
                    // found by adding the offset to at.
                    const std::size_t stream = at + anim.offset[c];
                    ASSERT_LT(stream, file.size());
                    // The decoder gets the bytes left in the file as its limit and the sequence's
                    // frame count as its goal.
                    const DecodedChannel got =
                        decodeRuns(file.data() + stream, file.size() - stream, seq.frameCount);
                    ASSERT_EQ(got.error, "");
                    EXPECT_EQ(got.values, want);
                }
            }
    }
}

// Bones, controllers, sequences and the group table of a main file.
void expectSkeletonTables(const Bytes& main, const mdl::ModelDesc& m) {
    const auto h = record<ModelHeader>(main, 0);
    expectHeaderName(h, m.name.c_str());
    // The header's length must be the size of the whole file, companion files not included.
    EXPECT_EQ(h.fileLength, std::int32_t(main.size()));

    ASSERT_EQ(h.boneCount, int(m.bones.size()));
    for (int i = 0; i < h.boneCount; ++i) {
        const auto bone = record<BoneRecord>(main, h.boneOffset, i);
        const mdl::BoneDesc& want = m.bones[i];
        EXPECT_STREQ(bone.name, want.name.c_str());
        EXPECT_EQ(bone.parentBone, want.parent);
        // The floats are compared exactly: the writer is expected to store them as they are,
        // without any conversion.
        for (int c = 0; c < mdl::channelCount; ++c) {
            EXPECT_EQ(bone.controllerIndex[c], want.controller[c]);
            EXPECT_EQ(bone.defaultValue[c], want.defaultValue[c]);
            EXPECT_EQ(bone.valueScale[c], want.valueScale[c]);
        }
    }

    ASSERT_EQ(h.boneControllerCount, int(m.controllers.size()));
    for (int i = 0; i < h.boneControllerCount; ++i) {
        const auto c = record<BoneControllerRecord>(main, h.boneControllerOffset, i);
        const mdl::ControllerDesc& want = m.controllers[i];
        EXPECT_EQ(c.bone, want.bone);
        EXPECT_EQ(c.controlKind, want.kind);
        EXPECT_EQ(c.rangeStart, want.rangeStart);
        EXPECT_EQ(c.rangeEnd, want.rangeEnd);
        EXPECT_EQ(c.inputSlot, want.inputSlot);
    }

    ASSERT_EQ(h.sequenceCount, int(m.sequences.size()));
    for (int i = 0; i < h.sequenceCount; ++i) {
        const auto s = record<SequenceRecord>(main, h.sequenceOffset, i);
        const mdl::SequenceDesc& want = m.sequences[i];
        EXPECT_STREQ(s.name, want.name.c_str());
        EXPECT_EQ(s.framesPerSecond, want.framesPerSecond);
        EXPECT_EQ(s.frameCount, want.frameCount);
        EXPECT_EQ(s.motionFlags, want.motionFlags);
        EXPECT_EQ(s.motionBone, want.motionBone);
        // A sequence has two blend inputs, each with a kind and a range, stored as parallel
        // arrays.
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(s.blendKind[k], want.blendKind[k]);
            EXPECT_EQ(s.blendStart[k], want.blendStart[k]);
            EXPECT_EQ(s.blendEnd[k], want.blendEnd[k]);
        }
    }
    EXPECT_EQ(h.sequenceGroupCount, mdl::sequenceGroupCount(m));
    // Called for its bounds check alone: it fails the test if the last group record does not fit
    // in the file.
    record<SequenceGroupRecord>(main, h.sequenceGroupOffset, h.sequenceGroupCount - 1);
}

// Body parts, submodels, meshes, vertex data and command streams of a main file.
void expectGeometry(const Bytes& main, const mdl::ModelDesc& m) {
    const auto h = record<ModelHeader>(main, 0);
    ASSERT_EQ(h.bodyPartCount, int(m.bodyParts.size()));
    for (int p = 0; p < h.bodyPartCount; ++p) {
        const auto part = record<BodyPartRecord>(main, h.bodyPartOffset, p);
        const mdl::BodyPartDesc& partDesc = m.bodyParts[p];
        EXPECT_STREQ(part.name, partDesc.name.c_str());
        EXPECT_EQ(part.bodyDivisor, partDesc.bodyDivisor);
        ASSERT_EQ(part.subModelCount, int(partDesc.subModels.size()));
        for (int s = 0; s < part.subModelCount; ++s) {
            const auto sub = record<SubModelRecord>(main, part.subModelOffset, s);
            const mdl::SubModelDesc& want = partDesc.subModels[s];
            SCOPED_TRACE(want.name);
            EXPECT_STREQ(sub.name, want.name.c_str());
            ASSERT_EQ(sub.vertexCount, int(want.vertices.size()));
            // Positions and bone indices are two separate arrays with the same index; a vertex is
            // right only if both are.
            for (int v = 0; v < sub.vertexCount; ++v) {
                const auto pos = record<PackedVec3>(main, sub.vertexOffset, v);
                EXPECT_EQ(pos.x, want.vertices[v].x);
                EXPECT_EQ(pos.y, want.vertices[v].y);
                EXPECT_EQ(pos.z, want.vertices[v].z);
                EXPECT_EQ(record<std::uint8_t>(main, sub.vertexBoneOffset, v), want.vertexBones[v]);
            }
            ASSERT_EQ(sub.meshCount, int(want.meshes.size()));
            int normal = 0; // the submodel's normal list runs through its meshes in order
            for (int k = 0; k < sub.meshCount; ++k) {
                const auto mesh = record<MeshRecord>(main, sub.meshOffset, k);
                const mdl::MeshDesc& meshDesc = want.meshes[k];
                EXPECT_EQ(mesh.skinSlot, meshDesc.skinSlot);
                ASSERT_EQ(mesh.normalCount, int(meshDesc.normals.size()));
                for (int n = 0; n < mesh.normalCount; ++n, ++normal) {
                    const auto dir = record<PackedVec3>(main, sub.normalOffset, normal);
                    EXPECT_EQ(dir.x, meshDesc.normals[n].x);
                    EXPECT_EQ(dir.y, meshDesc.normals[n].y);
                    EXPECT_EQ(dir.z, meshDesc.normals[n].z);
                    EXPECT_EQ(record<std::uint8_t>(main, sub.normalBoneOffset, normal),
                              meshDesc.normalBones[n]);
                }
                // Walk the stream by its counts: a count, then four values per vertex.
                std::vector<int> got;
                std::size_t at = std::size_t(mesh.commandOffset);
                // The comma expression stores each count before testing it, so the closing 0 lands
                // in got too and pairs with the 0 appended to want16.
                for (int count = int16At(main, at); got.push_back(count), count != 0;
                     count = int16At(main, at)) {
                    at += 2;
                    // The sign only tells strip from fan, so the magnitude gives the number of
                    // vertices to read.
                    for (int i = 0; i < 4 * std::abs(count); ++i, at += 2)
                        got.push_back(int16At(main, at));
                    // Stops a stream that has lost its end mark from being followed out of the
                    // file; the comparison below then reports it.
                    if (at >= main.size()) break;
                }
                // Builds the stream the description should give. For the mesh "back" that is -3
                // and 12 values for the fan, 3 and 12 values for the strip, then 0: 27 numbers.
                std::vector<int> want16;
                for (const mdl::TriangleCommand& cmd : meshDesc.commands) {
                    const int count = int(cmd.vertices.size());
                    want16.push_back(cmd.fan ? -count : count);
                    for (const mdl::CommandVertex& v : cmd.vertices)
                        want16.insert(want16.end(), {v.vertex, v.normal, v.s, v.t});
                }
                want16.push_back(0);
                EXPECT_EQ(got, want16) << "command stream of mesh " << k;
            }
        }
    }
}

// Texture records, images, palettes and the skin table of whichever file holds them.
void expectTextures(const Bytes& file, const mdl::ModelDesc& m) {
    // Works on the main file and on a separate texture file alike, since both begin with a
    // ModelHeader whose offsets count from the start of that file.
    const auto h = record<ModelHeader>(file, 0);
    ASSERT_EQ(h.textureCount, int(m.textures.size()));
    for (int i = 0; i < h.textureCount; ++i) {
        const auto t = record<TextureRecord>(file, h.textureOffset, i);
        const mdl::TextureDesc& want = m.textures[i];
        EXPECT_STREQ(t.name, want.name.c_str());
        EXPECT_EQ(t.textureFlags, want.flags);
        EXPECT_EQ(t.width, want.width);
        EXPECT_EQ(t.height, want.height);
        const std::size_t texels = want.indices.size();
        // Has to be an assertion: std::equal below takes its length from the description and would
        // read past a file that is too short.
        ASSERT_LE(std::size_t(t.pixelOffset) + texels + 768, file.size());
        const auto image = file.begin() + t.pixelOffset;
        // The palette follows the image directly, so it is found at the image's start plus the
        // number of texels.
        EXPECT_TRUE(std::equal(want.indices.begin(), want.indices.end(), image));
        EXPECT_TRUE(std::equal(want.palette.begin(), want.palette.end(), image + texels));
    }
    ASSERT_EQ(h.skinFamilyCount, int(m.skinFamilies.size()));
    // Reads the first family, so the description passed in needs at least one, even where the
    // model was written without any.
    ASSERT_EQ(h.skinSlotCount, int(m.skinFamilies[0].size()));
    // The table holds int16 values, family after family: with two slots, family 1 and slot 0 is
    // entry 2, at byte 4.
    for (int r = 0; r < h.skinFamilyCount; ++r)
        for (int s = 0; s < h.skinSlotCount; ++s)
            EXPECT_EQ(int16At(file, h.skinTableOffset + 2 * (r * h.skinSlotCount + s)),
                      m.skinFamilies[r][s]);
}

TEST(ModelWriter, MainFileTablesHoldTheDescription) {
    const mdl::ModelDesc m = fixtureModel();
    const mdl::ModelFiles files = mdl::writeModel(m);
    EXPECT_TRUE(files.texture.empty());
    // One entry per group, counted from 0. The entry of group 0 stays empty because its animation
    // is in the main file.
    ASSERT_EQ(files.groups.size(), 2u);
    EXPECT_TRUE(files.groups[0].empty());
    expectSkeletonTables(files.main, m);
    expectGeometry(files.main, m);
    expectTextures(files.main, m);
    expectAnimation(files, m);
    // Group 0's data starts with the first block of the main file.
    const auto h = record<ModelHeader>(files.main, 0);
    // Offset 0 shows that the group's data offset in the main file points at the first sequence's
    // block and not somewhere before it.
    EXPECT_EQ(record<SequenceRecord>(files.main, h.sequenceOffset, 0).animOffset, 0);
}

TEST(ModelWriter, SeparateTextureFileHoldsTexturesAndSkins) {
    mdl::ModelDesc m = fixtureModel();
    m.texturesInSeparateFile = true;
    const mdl::ModelFiles files = mdl::writeModel(m);
    const auto main = record<ModelHeader>(files.main, 0);
    // The main file must not claim textures it does not hold: both the count and the offset have
    // to be 0.
    EXPECT_EQ(main.textureCount, 0);
    EXPECT_EQ(main.textureOffset, 0);
    ASSERT_FALSE(files.texture.empty());
    const auto tex = record<ModelHeader>(files.texture, 0);
    // The texture file carries the same mark, version and model name as the main file, but its own
    // length.
    expectHeaderName(tex, "fixture");
    EXPECT_EQ(tex.fileLength, std::int32_t(files.texture.size()));
    expectTextures(files.texture, m);
    expectSkeletonTables(files.main, m);
    expectGeometry(files.main, m);
    expectAnimation(files, m);
}

TEST(ModelWriter, GroupFilesStartWithTheirOwnBlocks) {
    mdl::ModelDesc m = fixtureModel();
    // The number of groups follows from the highest one in use, so groups 0 to 3 make four, with a
    // gap at 2.
    m.sequences[3].group = 3; // groups 1 and 3 hold a sequence each, group 2 none
    const mdl::ModelFiles files = mdl::writeModel(m);
    ASSERT_EQ(files.groups.size(), 4u);
    EXPECT_EQ(mdl::sequenceGroupCount(m), 4);
    const auto h = record<ModelHeader>(files.main, 0);
    EXPECT_EQ(h.sequenceGroupCount, 4);
    // Sequences 2 and 3 are the ones outside group 0, now in groups 1 and 3.
    for (int s = 2; s < 4; ++s) {
        const auto seq = record<SequenceRecord>(files.main, h.sequenceOffset, s);
        const Bytes& group = files.groups[seq.groupIndex];
        EXPECT_EQ(read32(group, 72), std::int32_t(group.size())) << "group file length";
        EXPECT_EQ(std::string(group.begin(), group.begin() + 4), "QRVS");
    }
    EXPECT_FALSE(files.groups[2].empty()) << "an unused group still gets its file";
    expectAnimation(files, m);
}

TEST(ModelWriter, DefaultSkinTableShowsEachTextureOnce) {
    mdl::ModelDesc m = fixtureModel();
    m.skinFamilies.clear();
    const Bytes main = mdl::writeModel(m).main;
    // Filled in after writing, as the expected result: without families the writer makes one that
    // maps slot i to texture i.
    m.skinFamilies = {{0, 1}};
    expectTextures(main, m);
}

// Each channel's runs follow its own block, so offsets stay small however large the model grows.
TEST(ModelWriter, ChannelOffsetsStayWithinTheirBlock) {
    const int frames = 3000; // 6 KB of changing values per channel
    mdl::ModelDesc m = fixtureModel();
    mdl::SequenceDesc big;
    big.name = "long";
    big.frameCount = frames;
    mdl::BlendSet set(m.bones.size());
    // A channel of 3000 changing frames takes 6000 bytes of values and 12 run headers of two
    // bytes, 6024 in all. Five channels on each of two bones come to about 60 KB per block. The
    // largest value, 2999 * 5 = 14995, still fits an int16.
    for (int c = 0; c < 5; ++c) {
        set[0][c].resize(frames);
        for (int f = 0; f < frames; ++f) set[0][c][f] = std::int16_t(f * (c + 1));
        set[1][c] = set[0][c];
    }
    big.blends = {set};
    m.sequences.push_back(big); // two blocks of about 60 KB each in the main file
    m.sequences.push_back(big);
    const mdl::ModelFiles files = mdl::writeModel(m);
    EXPECT_GT(files.main.size(), 120000u);
    expectAnimation(files, m);

    // Adds two streams on the third bone. The last of the twelve then starts behind eleven others,
    // 11 * 6024 = 66264 bytes, which is over 65535; with ten streams it was 9 * 6024 = 54216 and
    // still fitted.
    set[2][0] = set[0][0];
    set[2][1] = set[0][1];
    big.blends = {set};
    m.sequences.push_back(big); // 72 KB of runs after one block: beyond a uint16 offset
    // Caught by hand instead of with EXPECT_THROW so that the message can be checked: it must name
    // the offset's type, and not some other refusal.
    try {
        mdl::writeModel(m);
        FAIL() << "an offset past 65535 was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("uint16"), std::string::npos) << e.what();
    }
}

TEST(ModelWriter, WritesCompanionFilesNextToTheMainFile) {
    mdl::ModelDesc m = fixtureModel();
    m.texturesInSeparateFile = true;
    const auto dir = std::filesystem::path(::testing::TempDir()) / "modelwriter_files";
    // Clears what an earlier run may have left; otherwise an old file could make the check for an
    // unexpected group file fail.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "fx.mdl").string();
    ASSERT_TRUE(mdl::writeModelFiles(m, path));

    // Written a second time in memory and compared byte by byte, so the writer also has to give
    // the same output for the same description.
    const mdl::ModelFiles files = mdl::writeModel(m);
    EXPECT_EQ(testsupport::readBytes(path), files.main);
    EXPECT_EQ(testsupport::readBytes(textureFileName(path)), files.texture);
    EXPECT_EQ(testsupport::readBytes(groupFileName(path, 1)), files.groups[1]);
    // The fixture uses groups 0 and 1, so a file for group 2 must not appear.
    EXPECT_FALSE(std::filesystem::exists(groupFileName(path, 2)));
    std::filesystem::remove_all(dir);

    // The parent directory does not exist, so the files cannot be created; that is expected as a
    // false result and not as an exception.
    EXPECT_FALSE(mdl::writeModelFiles(m, (dir / "missing" / "fx.mdl").string()));
}

// breakIt receives a valid fixture and spoils one detail. message is searched for inside the error
// text, so it need not be the whole of it.
struct BadCase {
    const char* name;
    std::function<void(mdl::ModelDesc&)> breakIt;
    const char* message; // part of the expected error text
};

TEST(ModelWriter, RefusesInvalidDescriptions) {
    // The values sit just outside what the fixture allows where there is a range: three bones make
    // bone 3 the first bad one, and a name of 32 letters is the first one too long. The expected
    // texts quote the bad value, which shows that the right check refused it.
    const BadCase cases[] = {
        {"no bones", [](mdl::ModelDesc& m) { m.bones.clear(); }, "no bones"},
        {"no sequences", [](mdl::ModelDesc& m) { m.sequences.clear(); }, "no sequences"},
        {"parent after the bone", [](mdl::ModelDesc& m) { m.bones[1].parent = 2; }, "parent 2"},
        {"channel controller out of range", [](mdl::ModelDesc& m) { m.bones[2].controller[0] = 2; },
         "controller of channel 0 2"},
        {"controller input slot", [](mdl::ModelDesc& m) { m.controllers[0].inputSlot = 5; },
         "input slot 5"},
        {"frame count 0", [](mdl::ModelDesc& m) { m.sequences[0].frameCount = 0; },
         "frame count 0"},
        {"channel longer than the sequence",
         [](mdl::ModelDesc& m) { m.sequences[1].blends[1][2][4].push_back(1); },
         "5 values for 4 frames"},
        {"blend set missing a bone", [](mdl::ModelDesc& m) { m.sequences[0].blends[0].pop_back(); },
         "blend set 0 has 2 bones"},
        {"five blend sets",
         [](mdl::ModelDesc& m) { m.sequences[0].blends.resize(5, m.sequences[0].blends[0]); },
         "5 blend sets"},
        {"motion bone out of range", [](mdl::ModelDesc& m) { m.sequences[2].motionBone = 3; },
         "motion bone 3"},
        {"negative group", [](mdl::ModelDesc& m) { m.sequences[2].group = -1; }, "group -1"},
        {"vertex bones missing",
         [](mdl::ModelDesc& m) { m.bodyParts[0].subModels[0].vertexBones.pop_back(); },
         "3 vertex bones for 4 vertices"},
        {"vertex bone out of range",
         [](mdl::ModelDesc& m) { m.bodyParts[0].subModels[1].vertexBones[2] = 3; },
         "bone of vertex 2 3"},
        {"normal bones missing",
         [](mdl::ModelDesc& m) { m.bodyParts[0].subModels[0].meshes[1].normalBones.clear(); },
         "0 normal bones for 1 normals"},
        {"command vertex out of range",
         [](mdl::ModelDesc& m) {
             // The submodel has vertices 0 to 3, so 4 is the first index out of range.
             m.bodyParts[0].subModels[0].meshes[0].commands[0].vertices[3].vertex = 4;
         },
         "vertex index 4"},
        {"normal index past the submodel's normals",
         [](mdl::ModelDesc& m) {
             // The submodel has three normals over its two meshes, so index 2 is still valid here
             // and 3 is not.
             m.bodyParts[0].subModels[0].meshes[1].commands[0].vertices[0].normal = 3;
         },
         "normal index 3"},
        {"empty command",
         [](mdl::ModelDesc& m) { m.bodyParts[0].subModels[1].meshes[0].commands[0].vertices = {}; },
         "has no vertices"},
        {"skin slot out of range",
         [](mdl::ModelDesc& m) { m.bodyParts[0].subModels[1].meshes[0].skinSlot = 2; },
         "skin slot 2"},
        {"body divisor 0", [](mdl::ModelDesc& m) { m.bodyParts[1].bodyDivisor = 0; },
         "body divisor 0"},
        {"body part without submodels", [](mdl::ModelDesc& m) { m.bodyParts[1].subModels = {}; },
         "has no submodels"},
        {"texels missing", [](mdl::ModelDesc& m) { m.textures[1].indices.pop_back(); },
         "3 texels for 4x1"},
        {"skin names a missing texture", [](mdl::ModelDesc& m) { m.skinFamilies[1][0] = 2; },
         "texture 2"},
        {"uneven skin families", [](mdl::ModelDesc& m) { m.skinFamilies[1].push_back(0); },
         "has 3 slots"},
        {"bone name too long", [](mdl::ModelDesc& m) { m.bones[0].name = std::string(32, 'b'); },
         "longer than 31"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new fixture, so one case's damage does not reach the next.
        mdl::ModelDesc m = fixtureModel();
        c.breakIt(m);
        try {
            mdl::writeModel(m);
            // Records the failure without leaving the loop, so the remaining cases still run. The
            // handler takes std::runtime_error; an unrelated exception type would end the whole
            // test.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
