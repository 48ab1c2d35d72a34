// Submodel choice, skin lookup, vertex transform and per-normal colours for one submodel.
#include "studio/mesh_prepare.h"

#include "studio/pose.h"

#include <algorithm>

Vec3 transformedVertices[maxSubModelVertices];
Vec3 normalColours[maxSubModelNormals];
ChromeCoord chromeCoords[maxSubModelNormals];

namespace {

Vec3 loadVec3(const std::uint8_t* file, std::int32_t offset, int index) {
    const PackedVec3& p = *recordAt<PackedVec3>(file, offset, index);
    return {p.x, p.y, p.z};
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

    // Packed fields are copied first: std::min takes references, and a reference to a field of
    // a record at an odd file offset would be misaligned.
    const std::int32_t storedVertices = sub.vertexCount;
    const int vertexCount = std::min(storedVertices, maxSubModelVertices);
    const std::uint8_t* vertexBones = file + sub.vertexBoneOffset;
    for (int v = 0; v < vertexCount; ++v)
        transformPoint(loadVec3(file, sub.vertexOffset, v), boneTransforms[vertexBones[v]],
                       transformedVertices[v]);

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
        const int end = std::min(n + mesh.normalCount, maxSubModelNormals);
        if (flags & textureChrome)
            for (int i = n; i < end; ++i)
                chromeCoords[i] =
                    chromeTexCoords(instance, normalBones[i], loadVec3(file, sub.normalOffset, i));
        const bool flat = flags & textureFlatShade;
        for (; n < end; ++n) {
            const float value =
                flat ? flatValue
                     : diffuseLightValue(terms, dot(boneLightVectors[normalBones[n]],
                                                    loadVec3(file, sub.normalOffset, n)));
            normalColours[n] = {value * colour.x, value * colour.y, value * colour.z};
        }
    }
}
