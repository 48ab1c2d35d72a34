// Submodel choice, skin lookup, vertex transform and per-normal colours for one submodel.
#include "studio/mesh_prepare.h"

#include "studio/pose.h"

#include <algorithm>

Vec3 transformedVertices[maxSubModelVertices];
Vec3 normalColours[maxSubModelNormals];
ChromeCoord chromeCoords[maxSubModelNormals];

namespace {

// Per normal of the submodel being prepared: its dot product with its bone's light vector, then its
// light value.
float lightValues[maxSubModelNormals];

Vec3 loadVec3(const std::uint8_t* file, std::int32_t offset, int index) {
    const PackedVec3& p = *recordAt<PackedVec3>(file, offset, index);
    return {p.x, p.y, p.z};
}

// Four floats in one SSE register (a GCC and Clang vector extension). Lane-wise + and * round
// exactly like the scalar operations on each lane.
typedef float Float4 __attribute__((vector_size(16)));

// A bone matrix by columns: lane r of column c is m[r][c] (lane 3 is unused). The transform of a
// point is then column 0 * x + column 1 * y + column 2 * z + column 3, lane r being the same sum
// in the same order as row r of the matrix.
struct BoneColumns {
    Float4 column[4];
};
BoneColumns boneColumns[maxBones];

// Every vertex by its own bone's columns, whether or not the vertices come grouped by bone. A
// separate loop for runs on one bone (rows in locals, four vertices a step) was 3% faster on the
// default character, grouped by bone, and 3% slower on a model whose bone changes at every vertex;
// the scalar row sums took that model 16% longer.
void transformVertices(const std::uint8_t* file, const SubModelRecord& sub, int boneCount) {
    for (int b = 0; b < boneCount; ++b) {
        const float(*m)[4] = boneTransforms[b].m;
        for (int c = 0; c < 4; ++c) boneColumns[b].column[c] = Float4{m[0][c], m[1][c], m[2][c], 0};
    }
    // Packed fields are copied first: std::min takes references, and a reference to a field of
    // a record at an odd file offset would be misaligned.
    const std::int32_t storedVertices = sub.vertexCount;
    const int vertexCount = std::min(storedVertices, maxSubModelVertices);
    const std::uint8_t* vertexBones = file + sub.vertexBoneOffset;
    const PackedVec3* vertices = recordAt<PackedVec3>(file, sub.vertexOffset);
    for (int v = 0; v < vertexCount; ++v) {
        const Float4* column = boneColumns[vertexBones[v]].column;
        const Float4 out = column[0] * vertices[v].x + column[1] * vertices[v].y +
                           column[2] * vertices[v].z + column[3];
        transformedVertices[v] = {out[0], out[1], out[2]};
    }
}

// The diffuse light of normals first .. end - 1 in passes: the dot products, which fetch each
// normal's bone; the light values, a plain loop over consecutive floats that the compiler runs on
// several normals at once; and the colours.
void diffuseColours(const std::uint8_t* file, const SubModelRecord& sub, int first, int end,
                    const LightTerms& terms, const Vec3& colour) {
    const std::uint8_t* normalBones = file + sub.normalBoneOffset;
    const PackedVec3* normals = recordAt<PackedVec3>(file, sub.normalOffset);
    for (int n = first; n < end; ++n) {
        const Vec3& light = boneLightVectors[normalBones[n]];
        lightValues[n] = light.x * normals[n].x + light.y * normals[n].y + light.z * normals[n].z;
    }
    for (int n = first; n < end; ++n) lightValues[n] = diffuseLightValue(terms, lightValues[n]);
    // Four normals a step, written out: the compiler then multiplies and stores the twelve floats
    // as three vectors, where a loop of one normal a step stays scalar.
    int n = first;
    for (; n + 4 <= end; n += 4) {
        const float v0 = lightValues[n], v1 = lightValues[n + 1];
        const float v2 = lightValues[n + 2], v3 = lightValues[n + 3];
        normalColours[n] = {v0 * colour.x, v0 * colour.y, v0 * colour.z};
        normalColours[n + 1] = {v1 * colour.x, v1 * colour.y, v1 * colour.z};
        normalColours[n + 2] = {v2 * colour.x, v2 * colour.y, v2 * colour.z};
        normalColours[n + 3] = {v3 * colour.x, v3 * colour.y, v3 * colour.z};
    }
    for (; n < end; ++n) {
        const float value = lightValues[n];
        normalColours[n] = {value * colour.x, value * colour.y, value * colour.z};
    }
}

} // namespace

void selectSubModel(ModelInstance& instance, int bodyPart) {
    const ModelHeader& header = instance.header();
    if (bodyPart < 0 || bodyPart >= header.bodyPartCount) bodyPart = 0;
    const BodyPartRecord& part =
        *recordAt<BodyPartRecord>(instance.modelData, header.bodyPartOffset, bodyPart);
    // C++ division truncates and the remainder takes the dividend's sign; a negative body number
    // would give a negative choice, so it picks the first submodel instead.
    int number = (instance.bodyNumber / part.bodyDivisor) % part.subModelCount;
    if (number < 0) number = 0;
    instance.currentSubModel =
        recordAt<SubModelRecord>(instance.modelData, part.subModelOffset, number);
}

const std::uint8_t* skinRow(const ModelInstance& instance) {
    const auto& textures = *reinterpret_cast<const ModelHeader*>(instance.textureData);
    const int row = (instance.skinFamily >= 1 && instance.skinFamily < textures.skinFamilyCount)
                        ? instance.skinFamily
                        : 0;
    // A negative slot count means rows of no entries (the model then has no mesh to look one up).
    const std::int32_t slots = std::max<std::int32_t>(textures.skinSlotCount, 0);
    return instance.textureData + textures.skinTableOffset +
           std::size_t(row) * std::size_t(slots) * sizeof(SkinTableEntry);
}

const TextureRecord& meshTexture(const ModelInstance& instance, const std::uint8_t* row,
                                 const MeshRecord& mesh) {
    const auto& textures = *reinterpret_cast<const ModelHeader*>(instance.textureData);
    const SkinTableEntry index =
        loadInt16(row + std::size_t(mesh.skinSlot) * sizeof(SkinTableEntry));
    return *recordAt<TextureRecord>(instance.textureData, textures.textureOffset, index);
}

void prepareSubModel(const ModelInstance& instance) {
    const std::uint8_t* file = instance.modelData;
    const SubModelRecord& sub = *instance.currentSubModel;
    const std::int32_t bones = instance.header().boneCount; // a copy, not a packed-field reference
    transformVertices(file, sub, std::clamp(bones, 0, maxBones));

    // The light values and colour are read once here rather than per normal: every colour stored
    // could otherwise alias them, and they would be loaded again for the next normal.
    const LightTerms terms = currentLightTerms();
    const float flatValue = flatLightValue(terms);
    const Vec3 colour = lightColour;
    const std::uint8_t* row = skinRow(instance);
    const std::uint8_t* normalBones = file + sub.normalBoneOffset;
    int n = 0;
    for (int m = 0; m < sub.meshCount; ++m) {
        const MeshRecord& mesh = *recordAt<MeshRecord>(file, sub.meshOffset, m);
        const std::int32_t flags = meshTexture(instance, row, mesh).textureFlags;
        // A negative count holds no normals, as the validator counted it (a copy: std::max must
        // not bind a packed field).
        const std::int32_t normals = mesh.normalCount;
        const int end = std::min(n + std::max(normals, 0), maxSubModelNormals);
        if (flags & textureChrome)
            for (int i = n; i < end; ++i)
                chromeCoords[i] =
                    chromeTexCoords(instance, normalBones[i], loadVec3(file, sub.normalOffset, i));
        if (flags & textureFlatShade) {
            for (int i = n; i < end; ++i)
                normalColours[i] = {flatValue * colour.x, flatValue * colour.y,
                                    flatValue * colour.z};
        } else {
            diffuseColours(file, sub, n, end, terms, colour);
        }
        n = end;
    }
}
