// Byte layouts of the studio model files (.mdl), used in place inside the whole-file buffers.
//
// Every record is a packed struct whose field offsets are checked below, so a record pointer into a
// buffer reads its fields with well-defined unaligned loads whatever the buffer's alignment. Bytes
// the renderer ignores are kept as padding; our own writer stores names in some of them (bone,
// sequence, texture, body part and submodel names) for mdlinfo, and the renderer never reads those.
//
// All values are little-endian; offsets are int32 byte offsets from the start of the file that
// holds them. Nothing here checks anything: the loader validates a model once (model_validate.h)
// before any of these records is read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "model files are read in place");

#pragma pack(push, 1)

struct ModelHeader {
    char ident[4];           // "QRVM" in our main and texture files; not checked
    std::int32_t version;    // not checked
    char name[64];           // not read by the renderer
    std::int32_t fileLength; // not read by the renderer
    std::uint8_t unused76[64];
    std::int32_t boneCount;
    std::int32_t boneOffset;
    std::int32_t boneControllerCount;
    std::int32_t boneControllerOffset;
    std::uint8_t unused156[8];
    std::int32_t sequenceCount;
    std::int32_t sequenceOffset;
    std::int32_t sequenceGroupCount;
    std::int32_t sequenceGroupOffset;
    std::int32_t textureCount;
    std::int32_t textureOffset; // 0: no texture table in this file
    std::uint8_t unused188[4];
    std::int32_t skinSlotCount;   // entries per skin-table row
    std::int32_t skinFamilyCount; // rows of the skin table
    std::int32_t skinTableOffset;
    std::int32_t bodyPartCount;
    std::int32_t bodyPartOffset;
};

// Channels 0-2: position x, y, z (model units); 3-5: rotation about x, y, z (radians).
inline constexpr int boneChannelCount = 6;

struct BoneRecord {
    char name[32];           // not read by the renderer
    std::int32_t parentBone; // -1 for a root; otherwise smaller than the bone's own index
    std::int32_t flags;      // not read
    std::int32_t controllerIndex[boneChannelCount]; // -1: no controller on that channel
    float defaultValue[boneChannelCount];
    float valueScale[boneChannelCount];
};

// controlKind bits.
inline constexpr std::int32_t controlRotationBits = 0x0038;
inline constexpr std::int32_t controlWraps = 0x8000;
inline constexpr std::int32_t mouthInputSlot = 4;

struct BoneControllerRecord {
    std::int32_t bone; // not read by the renderer
    std::int32_t controlKind;
    float rangeStart;       // value of position 0
    float rangeEnd;         // value of position 255 (mouth: 64)
    std::int32_t rest;      // not read
    std::int32_t inputSlot; // 0-3: controller byte; 4: the mouth byte
};

struct SequenceRecord {
    char name[32]; // not read by the renderer
    float framesPerSecond;
    std::uint8_t unused36[20];
    std::int32_t frameCount;
    std::uint8_t unused60[8];
    std::int32_t motionFlags; // 1, 2, 4: zero position x, y, z of motionBone
    std::int32_t motionBone;
    std::uint8_t unused76[44];
    std::int32_t blendCount; // stored poses per frame: 1, 2 or 4 are used
    std::int32_t animOffset; // animation block within the group's data
    std::int32_t blendKind[2];
    float blendStart[2];
    float blendEnd[2];
    std::uint8_t unused152[4];
    std::int32_t groupIndex; // 0: main file
    std::uint8_t unused160[16];
};

// The blend sets the pose reads for a sequence: set 0 alone for a count of 1 or less, four sets for
// 4, sets 0 and 1 for any other count.
inline int blendSetsRead(std::int32_t blendCount) {
    if (blendCount <= 1) return 1;
    if (blendCount == 4) return 4;
    return 2;
}

struct SequenceGroupRecord {
    char label[32]; // not read by the renderer
    char name[64];  // not read by the renderer
    std::int32_t unused96;
    std::int32_t groupDataOffset; // in the main file: start of group 0's animation data
};

// Six channel offsets, in bytes from the start of this record; 0 means "no stored animation".
struct BoneAnimRecord {
    std::uint16_t offset[boneChannelCount];
};

// One run of a channel's value stream: validCount stored int16 values follow the header and
// the run covers totalCount frames, repeating the last stored value.
struct AnimRun {
    std::uint8_t validCount;
    std::uint8_t totalCount;
};

inline constexpr std::int32_t textureFlatShade = 0x1;
inline constexpr std::int32_t textureChrome = 0x2;

struct TextureRecord {
    char name[64]; // not read by the renderer
    std::int32_t textureFlags;
    std::int32_t width;
    std::int32_t height;
    // Offset of width*height palette indices followed by a 256-entry RGB palette. Once the texture
    // is uploaded, the buffer's copy holds the GL texture name instead: the one field the loader
    // writes, so the validator refuses a model that reads these bytes as anything else.
    std::int32_t pixelOffset;
};

// The skin table is skinFamilyCount rows of skinSlotCount int16 texture indices.
using SkinTableEntry = std::int16_t;

struct BodyPartRecord {
    char name[64]; // not read by the renderer
    std::int32_t subModelCount;
    std::int32_t bodyDivisor;
    std::int32_t subModelOffset;
};

struct SubModelRecord {
    char name[64]; // not read by the renderer
    std::uint8_t unused64[8];
    std::int32_t meshCount;
    std::int32_t meshOffset;
    std::int32_t vertexCount;
    std::int32_t vertexBoneOffset; // vertexCount uint8 bone indices
    std::int32_t vertexOffset;     // vertexCount x 3 float32, in the bone's space
    std::int32_t unused92;         // the normal count is the sum of the meshes' normalCount
    std::int32_t normalBoneOffset; // one uint8 bone index per normal
    std::int32_t normalOffset;     // 3 float32 per normal, in the bone's space
    std::uint8_t unused104[8];
};

struct MeshRecord {
    std::int32_t triangleCount; // not read by the renderer
    std::int32_t commandOffset; // int16 triangle command stream
    std::int32_t skinSlot;      // column of the skin table
    std::int32_t normalCount;
    std::int32_t unused16;
};

#pragma pack(pop)

static_assert(sizeof(ModelHeader) == 212);
static_assert(offsetof(ModelHeader, boneCount) == 140 && offsetof(ModelHeader, boneOffset) == 144);
static_assert(offsetof(ModelHeader, boneControllerCount) == 148);
static_assert(offsetof(ModelHeader, boneControllerOffset) == 152);
static_assert(offsetof(ModelHeader, sequenceCount) == 164);
static_assert(offsetof(ModelHeader, sequenceOffset) == 168);
static_assert(offsetof(ModelHeader, sequenceGroupCount) == 172);
static_assert(offsetof(ModelHeader, sequenceGroupOffset) == 176);
static_assert(offsetof(ModelHeader, textureCount) == 180);
static_assert(offsetof(ModelHeader, textureOffset) == 184);
static_assert(offsetof(ModelHeader, skinSlotCount) == 192);
static_assert(offsetof(ModelHeader, skinFamilyCount) == 196);
static_assert(offsetof(ModelHeader, skinTableOffset) == 200);
static_assert(offsetof(ModelHeader, bodyPartCount) == 204);
static_assert(offsetof(ModelHeader, bodyPartOffset) == 208);

static_assert(sizeof(BoneRecord) == 112);
static_assert(offsetof(BoneRecord, parentBone) == 32 &&
              offsetof(BoneRecord, controllerIndex) == 40);
static_assert(offsetof(BoneRecord, defaultValue) == 64 && offsetof(BoneRecord, valueScale) == 88);

static_assert(sizeof(BoneControllerRecord) == 24);
static_assert(offsetof(BoneControllerRecord, controlKind) == 4);
static_assert(offsetof(BoneControllerRecord, rangeStart) == 8);
static_assert(offsetof(BoneControllerRecord, rangeEnd) == 12);
static_assert(offsetof(BoneControllerRecord, inputSlot) == 20);

static_assert(sizeof(SequenceRecord) == 176);
static_assert(offsetof(SequenceRecord, framesPerSecond) == 32);
static_assert(offsetof(SequenceRecord, frameCount) == 56);
static_assert(offsetof(SequenceRecord, motionFlags) == 68);
static_assert(offsetof(SequenceRecord, motionBone) == 72);
static_assert(offsetof(SequenceRecord, blendCount) == 120);
static_assert(offsetof(SequenceRecord, animOffset) == 124);
static_assert(offsetof(SequenceRecord, blendKind) == 128);
static_assert(offsetof(SequenceRecord, blendStart) == 136);
static_assert(offsetof(SequenceRecord, blendEnd) == 144);
static_assert(offsetof(SequenceRecord, groupIndex) == 156);

static_assert(offsetof(SequenceGroupRecord, groupDataOffset) == 100);
static_assert(sizeof(SequenceGroupRecord) == 104);
static_assert(sizeof(BoneAnimRecord) == 12 && sizeof(AnimRun) == 2);

static_assert(sizeof(TextureRecord) == 80);
static_assert(offsetof(TextureRecord, textureFlags) == 64 && offsetof(TextureRecord, width) == 68);
static_assert(offsetof(TextureRecord, height) == 72 && offsetof(TextureRecord, pixelOffset) == 76);

static_assert(sizeof(BodyPartRecord) == 76);
static_assert(offsetof(BodyPartRecord, subModelCount) == 64);
static_assert(offsetof(BodyPartRecord, bodyDivisor) == 68);
static_assert(offsetof(BodyPartRecord, subModelOffset) == 72);

static_assert(sizeof(SubModelRecord) == 112);
static_assert(offsetof(SubModelRecord, meshCount) == 72 &&
              offsetof(SubModelRecord, meshOffset) == 76);
static_assert(offsetof(SubModelRecord, vertexCount) == 80);
static_assert(offsetof(SubModelRecord, vertexBoneOffset) == 84);
static_assert(offsetof(SubModelRecord, vertexOffset) == 88);
static_assert(offsetof(SubModelRecord, normalBoneOffset) == 96);
static_assert(offsetof(SubModelRecord, normalOffset) == 100);

static_assert(sizeof(MeshRecord) == 20);
static_assert(offsetof(MeshRecord, commandOffset) == 4 && offsetof(MeshRecord, skinSlot) == 8);
static_assert(offsetof(MeshRecord, normalCount) == 12);

// Record i of a table at a byte offset in a file buffer. The offsets must have been validated.
template <class Record>
inline const Record* recordAt(const std::uint8_t* file, std::int32_t offset,
                              std::int32_t index = 0) {
    return reinterpret_cast<const Record*>(file + offset + std::size_t(index) * sizeof(Record));
}
template <class Record>
inline Record* recordAt(std::uint8_t* file, std::int32_t offset, std::int32_t index = 0) {
    return reinterpret_cast<Record*>(file + offset + std::size_t(index) * sizeof(Record));
}

// A float triple inside a file (vertex positions and normals), readable at any alignment.
#pragma pack(push, 1)
struct PackedVec3 {
    float x, y, z;
};
#pragma pack(pop)
static_assert(sizeof(PackedVec3) == 12);

// Unaligned scalar reads for the int16 streams (animation values, triangle commands).
inline std::int16_t loadInt16(const std::uint8_t* p) {
    std::int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Capacities of the fixed working storage; the loader refuses models beyond them.
inline constexpr int maxBones = 128;
inline constexpr int maxBoneControllers = 4;
inline constexpr int maxSequenceGroups = 32;
inline constexpr int maxSubModelVertices = 2048;
inline constexpr int maxSubModelNormals = 2048;
