// Lays out the files of a studio model from its description.
//
// Main file order: header, bones, bone controllers, sequences, sequence-group table, the animation
// blocks of group 0, body parts with their submodels, meshes, vertex data and triangle commands,
// then the textures and the skin table (unless they go to the texture file). Each animation block
// is followed directly by the run streams of its own channels, because a channel's offset is a
// uint16 counted from its BoneAnimRecord; blocks of other groups go to their group files.
#include "tools/modelwriter/model_writer.h"

#include "studio/model_names.h"
#include "studio/records.h"
#include "tools/modelwriter/byte_buffer.h"
#include "tools/modelwriter/description_check.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace mdl {

namespace {

// Turns a ModelDesc into byte images in memory and, on request, writes them to disk. writeModel
// checks the description, then helpers append their data to a ByteBuffer and return offsets that
// the caller puts into a header or record. Where a record points at data placed behind it, its
// table is reserved first and the filled record is stored into that gap later. Sequence records
// are shared between the main file and the group files: writeGroupFile fills in their animOffset,
// so it has to run before writeModel stores them. A file's header is stored last, when its offsets
// and length are known.
constexpr std::int32_t formatVersion = 10;

#pragma pack(push, 1)
// The few bytes in front of a sequence group file's animation blocks; nothing reads them, but they
// tell a person (or mdlinfo) what the file is.
struct GroupFileHeader {
    char ident[4];
    std::int32_t version;
    char name[64];
    std::int32_t fileLength;
};
#pragma pack(pop)

// Copies at most N - 1 characters and writes no terminator itself, so the field must already be
// zeroed. Callers pass fields of records created with {} or value-initialised in a vector. A
// char[64] field takes up to 63 characters.
template <std::size_t N> void copyName(char (&field)[N], const std::string& name) {
    // The description check guarantees the terminating zero fits.
    std::copy_n(name.data(), std::min(name.size(), N - 1), field);
}

// Copies exactly four characters and no terminator, so text must have at least four.
void setIdent(char (&ident)[4], const char* text) {
    std::copy_n(text, 4, ident);
}

// Fields that are not set afterwards keep their zeros from {}. That is how a texture file reports
// no bones or sequences.
ModelHeader newHeader(const std::string& name) {
    ModelHeader header{};
    setIdent(header.ident, "QRVM");
    header.version = formatVersion;
    copyName(header.name, name);
    return header;
}

// Records keep the description's order, because parent and the other bone numbers in the
// description are positions in this table. The offset is taken after the padding, so it points at
// the first record.
std::int32_t writeBones(ByteBuffer& out, const std::vector<BoneDesc>& bones) {
    out.align(4);
    const std::int32_t table = out.size();
    for (const BoneDesc& desc : bones) {
        BoneRecord bone{};
        copyName(bone.name, desc.name);
        bone.parentBone = desc.parent;
        for (int c = 0; c < channelCount; ++c) {
            bone.controllerIndex[c] = desc.controller[c];
            bone.defaultValue[c] = desc.defaultValue[c];
            bone.valueScale[c] = desc.valueScale[c];
        }
        out.append(bone);
    }
    return table;
}

// Order matters here too: a bone's controllerIndex is a position in this table, not an input slot.
// In the sample model the head bone names controller 1, whose inputSlot is 4.
std::int32_t writeControllers(ByteBuffer& out, const std::vector<ControllerDesc>& controllers) {
    out.align(4);
    const std::int32_t table = out.size();
    for (const ControllerDesc& desc : controllers) {
        BoneControllerRecord controller{};
        controller.bone = desc.bone;
        controller.controlKind = desc.kind;
        controller.rangeStart = desc.rangeStart;
        controller.rangeEnd = desc.rangeEnd;
        controller.inputSlot = desc.inputSlot;
        out.append(controller);
    }
    return table;
}

// Writes blendCount sets of BoneAnimRecords, then every channel's runs in record order, so the
// largest offset is about the size of this one block's streams. Returns the block's offset.
std::int32_t writeAnimationBlock(ByteBuffer& out, const SequenceDesc& sequence, int boneCount) {
    out.align(4);
    const std::int32_t block = out.size();
    const std::size_t records = sequence.blends.size() * std::size_t(boneCount);
    // All records are reserved before the first run is appended. Runs therefore lie behind their
    // record, and the distance to them is positive, as an unsigned offset requires.
    out.reserve<BoneAnimRecord>(records);
    for (std::size_t b = 0; b < sequence.blends.size(); ++b) {
        for (int bone = 0; bone < boneCount; ++bone) {
            // Records are ordered by blend set, then bone. With 3 bones, bone 2 of blend set 1 is
            // record 1 * 3 + 2 = 5.
            const std::int32_t recordPos =
                block + std::int32_t((b * boneCount + bone) * sizeof(BoneAnimRecord));
            BoneAnimRecord record{};
            for (int c = 0; c < channelCount; ++c) {
                // Indexed without bounds checks; this relies on checkModelDesc having compared the
                // array sizes with the bone count.
                const ChannelFrames& frames = sequence.blends[b][bone][c];
                if (frames.empty()) continue; // offset 0: the bone's default value
                const std::vector<std::uint8_t> runs = encodeChannel(frames);
                // The distance counts from this bone's own record, not from the block. In the
                // sample walk, 2 blend sets of 3 bones make 6 records, so the first channel's runs
                // start 6 * sizeof(BoneAnimRecord) bytes after record 0.
                const std::int32_t distance = out.appendBytes(runs.data(), runs.size()) - recordPos;
                // Tested before the cast narrows the value: 65535 still fits, but 65536 would
                // become 0, which means the channel has no stored animation.
                if (distance > 0xFFFF)
                    throw std::runtime_error(
                        "sequence '" + sequence.name + "': the runs of blend set " +
                        std::to_string(b) + ", bone " + std::to_string(bone) + ", channel " +
                        std::to_string(c) + " start " + std::to_string(distance) +
                        " bytes after their record, more than a uint16 offset can hold");
                record.offset[c] = std::uint16_t(distance);
            }
            out.store(recordPos, record);
        }
    }
    return block;
}

// Carries the result of writeTextures to setSkinFields, so the same code serves the main header
// and the texture file's header. The offsets count from the start of the buffer that received the
// textures.
struct SkinLayout {
    std::int32_t textureCount = 0, textureOffset = 0;
    std::int32_t slotCount = 0, familyCount = 0, tableOffset = 0;
};

// Texture records, each image followed by its palette, then the skin table.
SkinLayout writeTextures(ByteBuffer& out, const ModelDesc& model) {
    SkinLayout layout;
    layout.textureCount = std::int32_t(model.textures.size());
    out.align(4);
    layout.textureOffset = out.reserve<TextureRecord>(model.textures.size());
    for (std::size_t i = 0; i < model.textures.size(); ++i) {
        const TextureDesc& desc = model.textures[i];
        TextureRecord texture{};
        copyName(texture.name, desc.name);
        texture.textureFlags = desc.flags;
        texture.width = desc.width;
        texture.height = desc.height;
        texture.pixelOffset = out.appendBytes(desc.indices.data(), desc.indices.size());
        // No offset is stored for the palette: it is found right behind the width * height pixels,
        // 8 bytes past pixelOffset for a 4 by 2 texture. Padding must not come between the two.
        out.appendBytes(desc.palette.data(), desc.palette.size());
        out.store(layout.textureOffset + std::int32_t(i * sizeof(TextureRecord)), texture);
        out.align(4);
    }
    const auto families = effectiveSkinFamilies(model);
    layout.familyCount = std::int32_t(families.size());
    // The table stores no row lengths, so all rows need the length of the first one. Family f,
    // slot s is entry f * slotCount + s: the sample rows {0, 1} and {1, 0} become 0, 1, 1, 0, and
    // family 1, slot 0 is entry 2, texture 1.
    layout.slotCount = families.empty() ? 0 : std::int32_t(families[0].size());
    layout.tableOffset = out.size();
    for (const auto& row : families)
        for (int texture : row) out.append(SkinTableEntry(texture));
    return layout;
}

// The sign of a count tells a fan from a strip, and a count of 0 ends the list, so a command needs
// at least one vertex. The sample's second mesh gives -3 and three vertices, 3 and three vertices,
// then 0.
void writeCommands(ByteBuffer& out, const std::vector<TriangleCommand>& commands) {
    for (const TriangleCommand& command : commands) {
        const auto count = std::int16_t(command.vertices.size());
        out.append(std::int16_t(command.fan ? -count : count));
        for (const CommandVertex& v : command.vertices) {
            out.append(std::int16_t(v.vertex));
            out.append(std::int16_t(v.normal));
            out.append(std::int16_t(v.s));
            out.append(std::int16_t(v.t));
        }
    }
    // Written for a mesh without commands as well, so its commandOffset still points at a valid
    // end mark.
    out.append(std::int16_t(0));
}

// An empty list writes only padding and returns the aligned end of the buffer; the count stored
// beside the offset tells a reader that nothing is there.
std::int32_t writePoints(ByteBuffer& out, const std::vector<Point>& points) {
    out.align(4);
    const std::int32_t at = out.size();
    for (const Point& p : points) out.append(PackedVec3{p.x, p.y, p.z});
    return at;
}

// Entries are single bytes, so a bone number must not exceed 255 to survive the cast. The list can
// end at an odd position; the writers that follow align again.
std::int32_t writeBoneIndices(ByteBuffer& out, const std::vector<int>& bones) {
    out.align(4);
    const std::int32_t at = out.size();
    for (int bone : bones) out.append(std::uint8_t(bone));
    return at;
}

// The caller has already reserved the record at recordPos. The submodel's data goes to the end of
// the buffer, and the record is stored once its offsets are known.
void writeSubModel(ByteBuffer& out, std::int32_t recordPos, const SubModelDesc& desc) {
    SubModelRecord sub{};
    copyName(sub.name, desc.name);
    sub.meshCount = std::int32_t(desc.meshes.size());
    out.align(4);
    sub.meshOffset = out.reserve<MeshRecord>(desc.meshes.size());
    // This one count serves both vertex arrays, so vertexBones needs one entry per vertex.
    sub.vertexCount = std::int32_t(desc.vertices.size());
    sub.vertexBoneOffset = writeBoneIndices(out, desc.vertexBones);
    sub.vertexOffset = writePoints(out, desc.vertices);

    // A submodel keeps one normal list; each mesh owns the next normalCount entries of it.
    std::vector<int> normalBones;
    // Both lists are joined in mesh order, which keeps a normal and its bone at the same index. In
    // the sample's "full" submodel the first mesh brings 2 normals, so the second mesh's only
    // normal is index 2, as its commands expect.
    std::vector<Point> normals;
    for (const MeshDesc& mesh : desc.meshes) {
        normalBones.insert(normalBones.end(), mesh.normalBones.begin(), mesh.normalBones.end());
        normals.insert(normals.end(), mesh.normals.begin(), mesh.normals.end());
    }
    sub.unused92 = std::int32_t(normals.size()); // the total, for inspection; never read
    sub.normalBoneOffset = writeBoneIndices(out, normalBones);
    sub.normalOffset = writePoints(out, normals);

    for (std::size_t k = 0; k < desc.meshes.size(); ++k) {
        const MeshDesc& meshDesc = desc.meshes[k];
        MeshRecord mesh{};
        // A strip or fan of n vertices draws n - 2 triangles: 4 vertices give 2, and two commands
        // of 3 give 1 + 1. The size is made signed before subtracting, so commands with fewer than
        // 3 vertices count as 0 instead of wrapping.
        for (const TriangleCommand& command : meshDesc.commands)
            mesh.triangleCount +=
                std::max<std::int32_t>(0, std::int32_t(command.vertices.size()) - 2);
        mesh.skinSlot = meshDesc.skinSlot;
        mesh.normalCount = std::int32_t(meshDesc.normals.size());
        // Commands are 2-byte values, so the previous mesh's list may end between 4-byte
        // boundaries. The offset has to be read after this padding.
        out.align(4);
        mesh.commandOffset = out.size();
        writeCommands(out, meshDesc.commands);
        out.store(sub.meshOffset + std::int32_t(k * sizeof(MeshRecord)), mesh);
    }
    out.store(recordPos, sub);
}

std::int32_t writeBodyParts(ByteBuffer& out, const std::vector<BodyPartDesc>& parts) {
    out.align(4);
    const std::int32_t table = out.reserve<BodyPartRecord>(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const BodyPartDesc& desc = parts[i];
        BodyPartRecord part{};
        copyName(part.name, desc.name);
        part.subModelCount = std::int32_t(desc.subModels.size());
        part.bodyDivisor = desc.bodyDivisor;
        out.align(4);
        // The part's submodel records are reserved together, because writeSubModel appends data of
        // varying size and the records must stay adjacent to be indexed.
        part.subModelOffset = out.reserve<SubModelRecord>(desc.subModels.size());
        for (std::size_t m = 0; m < desc.subModels.size(); ++m)
            writeSubModel(out, part.subModelOffset + std::int32_t(m * sizeof(SubModelRecord)),
                          desc.subModels[m]);
        out.store(table + std::int32_t(i * sizeof(BodyPartRecord)), part);
    }
    return table;
}

// Not called for the main header when textures are separate, so textureCount stays 0 there.
void setSkinFields(ModelHeader& header, const SkinLayout& skins) {
    header.textureCount = skins.textureCount;
    header.textureOffset = skins.textureOffset;
    header.skinSlotCount = skins.slotCount;
    header.skinFamilyCount = skins.familyCount;
    header.skinTableOffset = skins.tableOffset;
}

std::vector<std::uint8_t> writeTextureFile(const ModelDesc& model) {
    ByteBuffer out;
    ModelHeader header = newHeader(model.name);
    // Holds the header's place, so that offsets taken from the buffer count from the start of the
    // file.
    out.reserve<ModelHeader>();
    setSkinFields(header, writeTextures(out, model));
    header.fileLength = out.size();
    out.store(0, header);
    return out.take();
}

// Besides returning the file's bytes, this sets animOffset in the records of this group's
// sequences, which belong to the main file. The offsets count from the start of the group file. A
// group without sequences yields a file with just the header.
std::vector<std::uint8_t> writeGroupFile(const ModelDesc& model, int group,
                                         std::vector<SequenceRecord>& sequences) {
    ByteBuffer out;
    GroupFileHeader header{};
    setIdent(header.ident, "QRVS");
    header.version = formatVersion;
    copyName(header.name, model.name);
    out.reserve<GroupFileHeader>();
    for (std::size_t i = 0; i < model.sequences.size(); ++i)
        if (model.sequences[i].group == group)
            sequences[i].animOffset =
                writeAnimationBlock(out, model.sequences[i], int(model.bones.size()));
    header.fileLength = out.size();
    out.store(0, header);
    return out.take();
}

} // namespace

// Group 0 exists even without sequences, hence the start at 1. Gaps count too: groups 0 and 3 give
// 4, and files 1 and 2 are then written without animation blocks.
int sequenceGroupCount(const ModelDesc& model) {
    int count = 1;
    for (const SequenceDesc& sequence : model.sequences)
        count = std::max(count, sequence.group + 1);
    return count;
}

ModelFiles writeModel(const ModelDesc& model) {
    // Must come first, since the code below indexes by the description's numbers without checking
    // them again.
    checkModelDesc(model);
    const int boneCount = int(model.bones.size());
    const int groupCount = sequenceGroupCount(model);

    ByteBuffer out;
    ModelHeader header = newHeader(model.name);
    out.reserve<ModelHeader>();
    header.boneCount = boneCount;
    header.boneOffset = writeBones(out, model.bones);
    header.boneControllerCount = std::int32_t(model.controllers.size());
    header.boneControllerOffset = writeControllers(out, model.controllers);

    // Kept in memory until the animation blocks of all groups are placed, because animOffset is
    // not known before that.
    std::vector<SequenceRecord> sequences(model.sequences.size());
    for (std::size_t i = 0; i < model.sequences.size(); ++i) {
        const SequenceDesc& desc = model.sequences[i];
        SequenceRecord& seq = sequences[i];
        copyName(seq.name, desc.name);
        seq.framesPerSecond = desc.framesPerSecond;
        seq.frameCount = desc.frameCount;
        seq.motionFlags = desc.motionFlags;
        seq.motionBone = desc.motionBone;
        seq.blendCount = std::int32_t(desc.blends.size());
        for (int k = 0; k < 2; ++k) {
            seq.blendKind[k] = desc.blendKind[k];
            seq.blendStart[k] = desc.blendStart[k];
            seq.blendEnd[k] = desc.blendEnd[k];
        }
        seq.groupIndex = desc.group;
    }
    header.sequenceCount = std::int32_t(sequences.size());
    out.align(4);
    header.sequenceOffset = out.reserve<SequenceRecord>(sequences.size());

    std::vector<SequenceGroupRecord> groups(groupCount);
    for (int g = 0; g < groupCount; ++g)
        copyName(groups[g].label, g == 0 ? std::string("default") : "group " + std::to_string(g));
    header.sequenceGroupCount = groupCount;
    header.sequenceGroupOffset = out.reserve<SequenceGroupRecord>(groups.size());

    // Group 0's animation data lives in this file; animOffset counts from its start.
    out.align(4);
    // The buffer is already aligned here, so the first block of group 0 gets animOffset 0. A block
    // at 5000 with group data starting at 4800 would get 200. Other groups keep groupDataOffset 0,
    // as their offsets count from their own file's start.
    groups[0].groupDataOffset = out.size();
    for (std::size_t i = 0; i < model.sequences.size(); ++i)
        if (model.sequences[i].group == 0)
            sequences[i].animOffset =
                writeAnimationBlock(out, model.sequences[i], boneCount) - groups[0].groupDataOffset;

    ModelFiles files;
    files.groups.resize(groupCount);
    for (int g = 1; g < groupCount; ++g) files.groups[g] = writeGroupFile(model, g, sequences);

    // Safe to store only now that the loop for group 0 and the writeGroupFile calls have filled in
    // animOffset.
    for (std::size_t i = 0; i < sequences.size(); ++i)
        out.store(header.sequenceOffset + std::int32_t(i * sizeof(SequenceRecord)), sequences[i]);
    for (int g = 0; g < groupCount; ++g)
        out.store(header.sequenceGroupOffset + std::int32_t(g * sizeof(SequenceGroupRecord)),
                  groups[g]);

    header.bodyPartCount = std::int32_t(model.bodyParts.size());
    header.bodyPartOffset = writeBodyParts(out, model.bodyParts);

    if (model.texturesInSeparateFile) {
        files.texture = writeTextureFile(model); // the main file keeps no texture or skin table
    } else {
        setSkinFields(header, writeTextures(out, model));
    }

    // Read after the last append, and stored before take() hands the bytes over.
    header.fileLength = out.size();
    out.store(0, header);
    files.main = out.take();
    return files;
}

namespace {
// Replaces an existing file. A failed open or write leaves the stream in a failed state, and
// close() flushes buffered bytes, so the result is read only after closing to include errors from
// that last flush.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    return bool(file);
}
} // namespace

bool writeModelFiles(const ModelDesc& model, const std::string& mainPath) {
    // The whole model is built before a file is opened, so an invalid description throws without
    // touching files on disk.
    const ModelFiles files = writeModel(model);
    // In the lines below writeFile stands before "&& ok", so the remaining files are still
    // attempted after a failure, and one failure is enough to return false.
    bool ok = writeFile(mainPath, files.main);
    if (model.texturesInSeparateFile)
        ok = writeFile(textureFileName(mainPath), files.texture) && ok;
    // Starts at 1 because group 0 lives in the main file and its entry is empty.
    for (std::size_t g = 1; g < files.groups.size(); ++g)
        ok = writeFile(groupFileName(mainPath, int(g)), files.groups[g]) && ok;
    return ok;
}

} // namespace mdl
