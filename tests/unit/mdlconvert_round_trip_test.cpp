// The default character exported to glTF and imported again: the imported model poses like the
// original at every vertex, every stored frame of every sequence.
#include "studio/mesh_prepare.h"
#include "studio/pose.h"
#include "tools/character/character.h"
#include "tools/mdlconvert/gltf_export.h"
#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/model_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace mdlconvert;

struct Posed {
    int bone;
    Vec3 inBone;
};

// Every vertex of the body-0 submodels, part by part.
std::vector<std::vector<Posed>> bodyVertices(ModelInstance& instance) {
    std::vector<std::vector<Posed>> parts;
    instance.bodyNumber = 0;
    for (int part = 0; part < instance.header().bodyPartCount; ++part) {
        selectSubModel(instance, part);
        const SubModelRecord& sub = *instance.currentSubModel;
        std::vector<Posed> vertices;
        for (int v = 0; v < sub.vertexCount; ++v) {
            const auto& p = *recordAt<PackedVec3>(instance.modelData, sub.vertexOffset, v);
            vertices.push_back({instance.modelData[sub.vertexBoneOffset + v], {p.x, p.y, p.z}});
        }
        parts.push_back(vertices);
    }
    return parts;
}

std::vector<Vec3> posedVertices(ModelInstance& instance, int sequence, int frame,
                                const std::vector<std::vector<Posed>>& parts) {
    instance.selectSequence(sequence);
    instance.blendBytes[0] = instance.blendBytes[1] = 0;
    instance.frame = float(frame);
    setupBones(instance);
    std::vector<Vec3> out;
    for (const auto& part : parts)
        for (const Posed& v : part) {
            Vec3 p;
            transformPoint(v.inBone, boneTransforms[v.bone], p);
            out.push_back(p);
        }
    return out;
}

TEST(MdlconvertRoundTrip, ImportedExportPosesLikeTheOriginalAtEveryStoredFrame) {
    std::string problem;
    auto original = loadSourceModel(mdl::writeModel(buildDefaultCharacter()), "homer", &problem);
    ASSERT_TRUE(original) << problem;
    const std::vector<std::uint8_t> glb = glbBytes(exportModel(*original, {}).gltf);
    ImportOptions options;
    options.name = "homer";
    const ImportResult imported = importGltf(parseGltf(glb, true, "."), options);
    auto back = loadSourceModel(encodeImportedModel(imported.model), "back", &problem);
    ASSERT_TRUE(back) << problem;

    // Each original vertex (body 0) and the imported vertex on the same bone at the same place.
    const auto originalParts = bodyVertices(original->instance);
    const auto importedParts = bodyVertices(back->instance);
    ASSERT_EQ(originalParts.size(), importedParts.size());
    std::vector<std::vector<Posed>> matched;
    for (std::size_t p = 0; p < originalParts.size(); ++p) {
        std::vector<Posed> part;
        for (const Posed& v : originalParts[p]) {
            const Posed* best = nullptr;
            float distance = INFINITY;
            for (const Posed& w : importedParts[p]) {
                if (w.bone != v.bone) continue;
                const float d = std::fabs(w.inBone.x - v.inBone.x) +
                                std::fabs(w.inBone.y - v.inBone.y) +
                                std::fabs(w.inBone.z - v.inBone.z);
                if (d < distance) distance = d, best = &w;
            }
            ASSERT_NE(best, nullptr);
            part.push_back(*best);
        }
        matched.push_back(part);
    }

    const int sequences = original->instance.header().sequenceCount;
    ASSERT_EQ(back->instance.header().sequenceCount, sequences);
    double worst = 0;
    int frames = 0;
    for (int s = 0; s < sequences; ++s) {
        const auto& a = *recordAt<SequenceRecord>(original->instance.modelData,
                                                  original->instance.header().sequenceOffset, s);
        const auto& b = *recordAt<SequenceRecord>(back->instance.modelData,
                                                  back->instance.header().sequenceOffset, s);
        ASSERT_EQ(a.frameCount, b.frameCount) << "sequence " << s;
        EXPECT_EQ(a.framesPerSecond, b.framesPerSecond);
        EXPECT_EQ(fieldName(a.name, 32), fieldName(b.name, 32));
        for (int k = 0; k < a.frameCount; ++k, ++frames) {
            const auto want = posedVertices(original->instance, s, k, originalParts);
            const auto got = posedVertices(back->instance, s, k, matched);
            for (std::size_t i = 0; i < want.size(); ++i)
                worst = std::max({worst, double(std::fabs(want[i].x - got[i].x)),
                                  double(std::fabs(want[i].y - got[i].y)),
                                  double(std::fabs(want[i].z - got[i].z))});
        }
    }
    EXPECT_GT(frames, 500);
    EXPECT_LE(worst, 1e-4) << "largest difference over " << frames << " frames";
    std::printf("round trip: %d frames of %d sequences, largest vertex difference %.3g units\n",
                frames, sequences, worst);
}

} // namespace
