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

void transformVertices(const std::uint8_t* file, const SubModelRecord& sub) {
    // Packed fields are copied first: std::min takes references, and a reference to a field of
    // a record at an odd file offset would be misaligned.
    const std::int32_t storedVertices = sub.vertexCount;
    const int vertexCount = std::min(storedVertices, maxSubModelVertices);
    const std::uint8_t* vertexBones = file + sub.vertexBoneOffset;
    const PackedVec3* vertices = recordAt<PackedVec3>(file, sub.vertexOffset);
    // transformPoint written out on plain float temporaries, the same sums in the same order: the
    // compiler then keeps the loop scalar and tight instead of shuffling two-float pieces.
    for (int v = 0; v < vertexCount; ++v) {
        const float x = vertices[v].x, y = vertices[v].y, z = vertices[v].z;
        const float(*m)[4] = boneTransforms[vertexBones[v]].m;
        const float outX = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
        const float outY = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
        const float outZ = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
        transformedVertices[v] = {outX, outY, outZ};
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
    for (int n = first; n < end; ++n) {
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
    transformVertices(file, sub);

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
