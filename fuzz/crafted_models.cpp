// Building the crafted main files from the sample model, one moved table at a time.
#include "crafted_models.h"

#include "studio/records.h"
#include "tools/modelwriter/sample_model.h"

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

ModelHeader& header(Bytes& file) {
    return *recordAt<ModelHeader>(file.data(), 0);
}

// Appends bytes at a 4-byte boundary; their offset.
std::int32_t append(Bytes& file, const std::uint8_t* bytes, std::size_t size) {
    file.resize((file.size() + 3) / 4 * 4, 0);
    const auto at = std::int32_t(file.size());
    file.insert(file.end(), bytes, bytes + size);
    return at;
}

// The sample model with its two textures in the main file.
Bytes sampleMain() {
    return mdl::writeModel(mdl::sampleModel(false, 1)).main;
}

} // namespace

Bytes meshOverTextureName() {
    Bytes file = sampleMain();
    const std::int32_t count = header(file).textureCount;
    const std::int32_t oldTable = header(file).textureOffset;
    const Bytes table(file.begin() + oldTable,
                      file.begin() + oldTable + count * std::int32_t(sizeof(TextureRecord)));
    const std::int32_t last = count - 1;
    const TextureRecord lastRecord = *recordAt<TextureRecord>(table.data(), 0, last);

    // The last texture's pixels start with a zero, which is also the empty command stream.
    Bytes pixels(std::size_t(lastRecord.width) * lastRecord.height, 0);
    const std::uint8_t* palette = file.data() + lastRecord.pixelOffset + pixels.size();
    pixels.insert(pixels.end(), palette, palette + 768);
    const std::int32_t pixelAt = append(file, pixels.data(), pixels.size());

    // The table again, followed by the rest of a mesh record that starts 72 bytes into the last
    // texture record: its command offset is that record's pixel offset.
    const std::int32_t tableAt = append(file, table.data(), table.size());
    const std::uint8_t tail[12] = {}; // skin slot 0, no normals, unused
    append(file, tail, sizeof tail);
    header(file).textureOffset = tableAt;
    recordAt<TextureRecord>(file.data(), tableAt, last)->pixelOffset = pixelAt;

    const ModelHeader& h = header(file);
    const auto* part = recordAt<BodyPartRecord>(file.data(), h.bodyPartOffset);
    auto* sub = recordAt<SubModelRecord>(file.data(), part->subModelOffset, 0);
    sub->meshCount = 1;
    sub->meshOffset = tableAt + last * std::int32_t(sizeof(TextureRecord)) +
                      std::int32_t(offsetof(TextureRecord, pixelOffset)) -
                      std::int32_t(offsetof(MeshRecord, commandOffset));
    return file;
}

Bytes textureTableOverHeader() {
    Bytes file = sampleMain();
    constexpr std::int32_t tableAt = 108; // record 0's pixel offset is the header's textureOffset
    static_assert(tableAt + offsetof(TextureRecord, pixelOffset) ==
                  offsetof(ModelHeader, textureOffset));
    const TextureRecord second =
        *recordAt<TextureRecord>(file.data(), header(file).textureOffset, 1);

    // Record 1 starts at 188 and its fields land in the bone table: move the bones away.
    const Bytes bones(file.begin() + header(file).boneOffset,
                      file.begin() + header(file).boneOffset +
                          header(file).boneCount * std::int32_t(sizeof(BoneRecord)));
    header(file).boneOffset = append(file, bones.data(), bones.size());
    // Record 0's flags, width and height are the header's sequence group count, sequence group
    // offset and texture count (1, the group table's new place, 2); its pixels start at 108.
    const Bytes group(file.begin() + header(file).sequenceGroupOffset,
                      file.begin() + header(file).sequenceGroupOffset +
                          std::int32_t(sizeof(SequenceGroupRecord)));
    const std::int32_t groupAt = append(file, group.data(), group.size());
    header(file).sequenceGroupOffset = groupAt;
    header(file).textureOffset = tableAt;
    file.resize(std::size_t(tableAt) + 2 * std::size_t(groupAt) + 768, 0);
    // A palette byte of texture 0; as the input's last byte it also makes the fuzz targets' first
    // texture name INT32_MAX (upload_names.h), so a table re-read from the name lies far outside.
    file.back() = 3;

    auto* record1 = recordAt<TextureRecord>(file.data(), tableAt, 1);
    record1->textureFlags = second.textureFlags;
    record1->width = second.width;
    record1->height = second.height;
    record1->pixelOffset = second.pixelOffset;
    return file;
}

std::vector<CraftedModel> craftedModels() {
    return {
        {"mesh-over-texture-name", meshOverTextureName(),
         "texture 1 pixel offset, overwritten by the upload, lies in body part 0 submodel 0 mesh "
         "0"},
        {"texture-table-over-header", textureTableOverHeader(),
         "texture 0 pixel offset, overwritten by the upload, lies in the header"},
    };
}
