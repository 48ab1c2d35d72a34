// Building the costly files from the sample model's bytes, one rebuilt table at a time.
#include "costly_models.h"

#include "studio/records.h"
#include "tools/modelwriter/sample_model.h"

#include <cstring>

namespace costly {

namespace {

// Builds model files that stay small while describing a lot of work, mainly by letting many
// records point at the same data. The builders start from bytes made by the model writer, and all
// but the skin one append new tables and then repoint offsets and counts, leaving the old tables
// in place. Appending can move the vector's storage, so references and pointers into the file must
// be fetched again afterwards, while integer offsets stay valid. seedSizedModels() collects the
// results under names.
ModelHeader& header(Bytes& file) {
    return *recordAt<ModelHeader>(file.data(), 0);
}

// Appends bytes at a 4-byte boundary; their offset.
std::int32_t append(Bytes& file, const void* bytes, std::size_t size) {
    // Rounds up with zero bytes: a size of 10 grows to 12, and that becomes the returned offset.
    file.resize((file.size() + 3) / 4 * 4, 0);
    const auto at = std::int32_t(file.size());
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    // The source must lie outside the file's own vector, since the resize above may already have
    // moved it.
    file.insert(file.end(), b, b + size);
    return at;
}

template <class Record>
std::int32_t appendRecords(Bytes& file, const std::vector<Record>& records) {
    return append(file, records.data(), records.size() * sizeof(Record));
}

Bytes sampleMain() {
    return mdl::writeModel(mdl::sampleModel(false, 1)).main;
}

// The first submodel of the sample's one body part.
SubModelRecord firstSubModel(Bytes& file) {
    const auto* part = recordAt<BodyPartRecord>(file.data(), header(file).bodyPartOffset);
    // Returned by value, because the caller appends to the file afterwards and a pointer could
    // dangle.
    return *recordAt<SubModelRecord>(file.data(), part->subModelOffset);
}

} // namespace

Bytes skinTableWithoutEntries(std::int32_t families, std::int32_t slots) {
    Bytes file = sampleMain();
    const auto* part = recordAt<BodyPartRecord>(file.data(), header(file).bodyPartOffset);
    // With no meshes left in this body part, none of its submodels refers to a skin slot, whatever
    // the counts below say.
    for (int m = 0; m < part->subModelCount; ++m)
        recordAt<SubModelRecord>(file.data(), part->subModelOffset, m)->meshCount = 0;
    // The counts are written without adding any table bytes. The seeds use 0x7FFFFFFF families of
    // 0 slots, a product of 0, and -1 families of 32767 slots, a negative product.
    header(file).skinFamilyCount = families;
    header(file).skinSlotCount = slots;
    return file;
}

Bytes sharedGeometry(int parts, int subModels, int meshes, int commands, bool firstEmpty) {
    Bytes file = sampleMain();
    const SubModelRecord sample = firstSubModel(file); // 5 vertices, 3 normals

    // One command: the vertex count, four values per vertex (vertex, normal, s, t), then a closing
    // 0. 1000 vertices take 4002 values, or 8004 bytes. The count must fit in 16 signed bits.
    std::vector<std::int16_t> stream{std::int16_t(commands)};
    // The remainder keeps vertex indices within the sample's five vertices; every entry uses
    // normal 0.
    for (int k = 0; k < commands; ++k) stream.insert(stream.end(), {std::int16_t(k % 5), 0, 0, 0});
    stream.push_back(0);
    const std::int32_t streamAt = append(file, stream.data(), stream.size() * 2);

    std::vector<MeshRecord> meshTable(std::size_t(meshes), MeshRecord{0, streamAt, 0, 0, 0});
    // Only the first mesh claims a normal, so the counts add up to 1 however many meshes share the
    // stream, which needs just normal 0.
    if (!meshTable.empty()) meshTable[0].normalCount = 1;
    const std::int32_t meshAt = appendRecords(file, meshTable);

    SubModelRecord sub = sample;
    sub.meshCount = meshes;
    sub.meshOffset = meshAt;
    std::vector<SubModelRecord> subTable(std::size_t(subModels), sub);
    // Only submodel 0 is emptied; the others keep the shared meshes.
    if (firstEmpty && !subTable.empty()) {
        subTable[0].meshCount = 0;
        subTable[0].vertexCount = 0;
    }
    const std::int32_t subAt = appendRecords(file, subTable);

    BodyPartRecord part{};
    std::memcpy(part.name, "shared", 7);
    part.subModelCount = subModels;
    part.bodyDivisor = 1;
    part.subModelOffset = subAt;
    // Sharing at each level multiplies the work: 100 parts, 100 submodels, 200 meshes and 500
    // vertices describe 1,000,000,000 stream vertices, from 400 records and a stream of 4004
    // bytes.
    const std::int32_t partAt = appendRecords(file, std::vector<BodyPartRecord>(parts, part));
    header(file).bodyPartCount = parts;
    header(file).bodyPartOffset = partAt;
    return file;
}

Bytes sharedPicture(int count, int side) {
    Bytes file = sampleMain();
    // One index byte per pixel, then a palette of 256 colours of 3 bytes. A side of 32 gives 1024
    // + 768 = 1792 bytes, stored once for all the textures.
    Bytes picture(std::size_t(side) * side + 768);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = std::uint8_t(i * 7);
    const std::int32_t pictureAt = append(file, picture.data(), picture.size());
    TextureRecord texture{};
    std::memcpy(texture.name, "shared", 7);
    texture.width = side;
    texture.height = side;
    texture.pixelOffset = pictureAt;
    const std::int32_t tableAt =
        appendRecords(file, std::vector<TextureRecord>(std::size_t(count), texture));
    header(file).textureCount = count;
    header(file).textureOffset = tableAt;
    return file;
}

Bytes longAnimation(std::int32_t frames, int blendSets, int framesPerRun) {
    mdl::ModelDesc desc = mdl::sampleModel(false, 1);
    desc.controllers.clear();
    desc.bones.resize(maxBones, desc.bones.back());
    for (int b = 0; b < maxBones; ++b) {
        desc.bones[b].name = "b" + std::to_string(b);
        // Bone 0 gets parent -1 and each later bone hangs on the one before, a single chain as
        // deep as the bone limit.
        desc.bones[b].parent = b - 1;
        desc.bones[b].controller = {-1, -1, -1, -1, -1, -1};
    }
    desc.sequences.resize(1);
    // An empty blend set is enough for the writer, as the sequence is pointed at the new animation
    // block further down.
    desc.sequences[0].blends = {mdl::BlendSet(maxBones)};
    Bytes file = mdl::writeModel(desc).main;

    // One stream for every channel: runs each storing one value.
    std::vector<std::uint8_t> stream;
    for (std::int32_t covered = 0, k = 0; covered < frames; ++k) {
        // The last run is cut to fit: 100000 frames in runs of 255 make 392 full runs and one of
        // 40. framesPerRun must be 1 to 255, because the length is stored in one byte and 0 would
        // never end the loop.
        const int total = std::min<std::int32_t>(framesPerRun, frames - covered);
        const auto value = std::int16_t((k % 64) * 10);
        // Each run is four bytes: one stored value, the frames it covers, then the value with its
        // low byte first. 630 is stored as 0x76, 0x02.
        stream.insert(stream.end(), {1, std::uint8_t(total), std::uint8_t(value & 0xFF),
                                     std::uint8_t(value >> 8)});
        covered += total;
    }
    const std::int32_t records = blendSets * maxBones;
    std::vector<BoneAnimRecord> block(static_cast<std::size_t>(records));
    // Offsets count from the record that holds them, so each record needs its own to reach the
    // shared stream. With 128 records, record 0 stores 128 record sizes and record 127 stores one.
    // The largest must fit in 16 bits, which limits blendSets.
    for (std::int32_t r = 0; r < records; ++r)
        for (int c = 0; c < boneChannelCount; ++c)
            block[r].offset[c] = std::uint16_t((records - r) * sizeof(BoneAnimRecord));
    const std::int32_t blockAt = appendRecords(file, block);
    // The stream has to follow the block directly, since the offsets above lead to the block's
    // end.
    file.insert(file.end(), stream.begin(), stream.end());

    // Taken only after the last insertion, which could have moved the header.
    ModelHeader& h = header(file);
    const auto* group = recordAt<SequenceGroupRecord>(file.data(), h.sequenceGroupOffset);
    auto* sequence = recordAt<SequenceRecord>(file.data(), h.sequenceOffset);
    sequence->frameCount = frames;
    sequence->blendCount = blendSets;
    // animOffset is relative to the group's data, so the group's own offset is subtracted from the
    // file position.
    sequence->animOffset = blockAt - group->groupDataOffset;
    return file;
}

Bytes sequenceNameUnderTexture(const std::string& name) {
    Bytes file = sampleMain();
    // A copy, so the old table offsets survive both the appends and the header changes below.
    const ModelHeader h = header(file);
    std::vector<TextureRecord> textures(std::size_t(h.textureCount));
    std::memcpy(textures.data(), file.data() + h.textureOffset,
                textures.size() * sizeof(TextureRecord));
    std::vector<SequenceRecord> sequences(std::size_t(h.sequenceCount));
    std::memcpy(sequences.data(), file.data() + h.sequenceOffset,
                sequences.size() * sizeof(SequenceRecord));
    std::memset(sequences[0].name, 0, sizeof sequences[0].name);
    // At most three characters are copied, so the fourth byte stays 0. It ends the name and keeps
    // the number read from these four bytes below 16777216.
    std::memcpy(sequences[0].name, name.data(), std::min<std::size_t>(name.size(), 3));

    // The texture table, then the sequence table from the last record's pixel offset on.
    const std::size_t tableBytes = textures.size() * sizeof(TextureRecord);
    // Leaving off the last record's pixel offset makes the sequence table start exactly there. The
    // shortened size is still a multiple of 4, so append() puts no padding between the two tables.
    Bytes both(tableBytes - sizeof(TextureRecord::pixelOffset));
    std::memcpy(both.data(), textures.data(), both.size());
    const std::int32_t tableAt = append(file, both.data(), both.size());
    const std::int32_t sequenceAt = append(file, sequences.data(), sequences.size() * 176);
    header(file).textureOffset = tableAt;
    header(file).sequenceOffset = sequenceAt;
    // The name, read as the pixel offset, points at the last texture's pixels and palette.
    std::int32_t pixelAt;
    // On a little-endian machine "lk" reads as 0x6B6C, which is 27500.
    std::memcpy(&pixelAt, sequences[0].name, 4);
    const TextureRecord& last = textures.back();
    const std::size_t bytes = std::size_t(last.width) * last.height + 768;
    // Copied out first, because the resize can move the file's bytes and the target may overlap
    // the source.
    const Bytes pixels(file.begin() + last.pixelOffset, file.begin() + last.pixelOffset + bytes);
    if (file.size() < std::size_t(pixelAt) + bytes) file.resize(std::size_t(pixelAt) + bytes, 0);
    // The name must give an offset beyond the tables in use, as this write replaces whatever is
    // there.
    std::memcpy(file.data() + pixelAt, pixels.data(), bytes);
    return file;
}

// The two animation seeds differ in run length: 100000 frames take 393 runs, while 5461 frames
// take 5461 runs of one frame each.
std::vector<Named> seedSizedModels() {
    return {
        {"costly-skin-families", skinTableWithoutEntries(0x7FFFFFFF, 0)},
        {"costly-skin-slots", skinTableWithoutEntries(-1, 32767)},
        {"costly-shared-strip", sharedGeometry(100, 1, 100, 1000)},
        {"costly-shared-submodels", sharedGeometry(100, 100, 200, 500)},
        {"costly-draw-at-budget", sharedGeometry(16, 1, 1, 4088)},
        {"costly-shared-picture", sharedPicture(40, 32)},
        {"costly-long-runs", longAnimation(100000, 1, 255)},
        {"costly-animation-at-budget", longAnimation(5461, 1, 1)},
        {"costly-name-under-texture", sequenceNameUnderTexture("lk")},
    };
}

} // namespace costly
