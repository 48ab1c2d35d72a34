// mdlconvert's glTF export of the default character, read back as a glTF viewer reads it: the
// skeleton's keys reproduce the games' pose at every stored frame, the vertices sit where the
// file's bones put them, and the triangles face the way the draw shows them.
#include "mdlconvert_gltf_reading.h"
#include "studio/mesh_prepare.h"
#include "studio/pose.h"
#include "tools/character/character.h"
#include "tools/mdlconvert/gltf_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace mdlconvert;

// The loaded model owns the instance that the tests pose and read, so it is kept beside the asset
// exported from it.
struct Exported {
    std::unique_ptr<SourceModel> source;
    ExportedAsset asset;
};

// Built on the first call and shared by every test in the process. The reference is const, but the
// instance behind the unique_ptr is still mutable, so a pose set by one test stays for the next; a
// test that depends on the sequence, frame or blend must set them itself.
const Exported& defaultCharacter() {
    static const Exported exported = [] {
        Exported e;
        std::string problem;
        e.source = loadSourceModel(mdl::writeModel(buildDefaultCharacter()), "homer", &problem);
        EXPECT_TRUE(e.source) << problem;
        e.asset = exportModel(*e.source, {});
        return e;
    }();
    return exported;
}

// The largest difference between a glTF matrix (axes turned back) and a bone transform.
double matrixDifference(const gltfread::Mat4& turnBack, const gltfread::Mat4& global,
                        const Mat3x4& bone) {
    // The exported globals carry the axes turn and the bone transforms do not, so the turn is
    // undone on the left before the twelve entries of the upper three rows are compared.
    const gltfread::Mat4 m = turnBack * global;
    double worst = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::fabs(m.m[r][c] - bone.m[r][c]));
    return worst;
}

// Negating x, y and z while keeping w gives the conjugate, which for a unit quaternion is the
// inverse rotation. The translation is zero because only the axes are turned.
gltfread::Mat4 turnBack() {
    const double t[3] = {0, 0, 0};
    const double q[4] = {-axesTurn[0], -axesTurn[1], -axesTurn[2], axesTurn[3]};
    return gltfread::trs(t, q);
}

// Each key is checked by posing the instance at the same sequence and frame with setupBones and
// comparing every bone with the node globals evaluated at that key. One worst difference is kept
// over all of them, so a single bound covers the whole export.
TEST(MdlconvertExport, AnimationKeysGiveTheGamesPoseAtEveryStoredFrame) {
    const Exported& e = defaultCharacter();
    ModelInstance& instance = e.source->instance;
    const tinygltf::Model& gltf = e.asset.gltf;
    const int bones = instance.header().boneCount;
    ASSERT_EQ(int(gltf.animations.size()), instance.header().sequenceCount);
    ASSERT_EQ(int(gltf.skins.at(0).joints.size()), bones);
    const gltfread::Mat4 back = turnBack();
    double worst = 0;
    for (int s = 0; s < instance.header().sequenceCount; ++s) {
        const auto& sequence =
            *recordAt<SequenceRecord>(instance.modelData, instance.header().sequenceOffset, s);
        EXPECT_EQ(gltf.animations[std::size_t(s)].name,
                  fieldName(sequence.name, sizeof sequence.name));
        const std::vector<float> times =
            gltfread::values(gltf, gltf.animations[std::size_t(s)].samplers[0].input);
        // A sequence that stores no frames still has to export one key.
        ASSERT_EQ(int(times.size()), std::max<int>(sequence.frameCount, 1));
        // The first key is at time 0, so n keys span n - 1 intervals: 31 frames at 30 frames per
        // second would end at 1 second.
        EXPECT_NEAR(times.back(), float(times.size() - 1) / sequence.framesPerSecond, 1e-5);
        for (std::size_t k = 0; k < times.size(); ++k) {
            instance.selectSequence(s);
            // The instance is shared, so sequence, blend and frame are all set before every
            // setupBones call.
            instance.blendBytes[0] = instance.blendBytes[1] = 0;
            instance.frame = float(k);
            setupBones(instance);
            const auto global = gltfread::globals(gltf, s, k);
            // Bone b is node 1 + b, as node 0 is not a bone. boneTransforms is shared storage that
            // the next setupBones call overwrites, so it is compared inside this loop.
            for (int b = 0; b < bones; ++b)
                worst = std::max(
                    worst, matrixDifference(back, global[std::size_t(1 + b)], boneTransforms[b]));
        }
    }
    EXPECT_LT(worst, 1e-4);
}

// Every exported vertex, taken back into its joint's space by the inverse bind matrix, is one of
// the file's vertices on that bone; and the rest pose of the nodes undoes the inverse bind matrix.
TEST(MdlconvertExport, VerticesSitOnTheirBonesAtTheRestPose) {
    const Exported& e = defaultCharacter();
    const ModelInstance& instance = e.source->instance;
    const tinygltf::Model& gltf = e.asset.gltf;
    // Sequence -1 asks for the nodes' rest pose instead of an animation key.
    const auto rest = gltfread::globals(gltf, -1, 0);
    const gltfread::Mat4 back = turnBack();
    // File vertices in bone-local coordinates, grouped by bone index, so that an exported vertex
    // is only matched against those of its own joint.
    std::vector<std::vector<Vec3>> onBone(std::size_t(instance.header().boneCount));
    for (int part = 0; part < instance.header().bodyPartCount; ++part) {
        const auto& bp =
            *recordAt<BodyPartRecord>(instance.modelData, instance.header().bodyPartOffset, part);
        // Only the first sub-model of each body part is gathered, so the exported vertices are
        // expected to come from those.
        const auto& sub = *recordAt<SubModelRecord>(instance.modelData, bp.subModelOffset, 0);
        for (int v = 0; v < sub.vertexCount; ++v) {
            const auto& p = *recordAt<PackedVec3>(instance.modelData, sub.vertexOffset, v);
            // The vertex-to-bone table holds one byte per vertex, used directly as the bone index.
            onBone[instance.modelData[sub.vertexBoneOffset + v]].push_back({p.x, p.y, p.z});
        }
    }
    std::size_t checked = 0;
    for (const auto& mesh : gltf.meshes)
        for (const auto& primitive : mesh.primitives) {
            const auto positions = gltfread::values(gltf, primitive.attributes.at("POSITION"));
            const auto joints = gltfread::values(gltf, primitive.attributes.at("JOINTS_0"));
            const auto weights = gltfread::values(gltf, primitive.attributes.at("WEIGHTS_0"));
            for (std::size_t i = 0; i < positions.size() / 3; ++i) {
                const auto joint = std::size_t(joints[i * 4]);
                // The first joint carries the full weight, which is why the other three joint
                // slots of the vertex are never looked at.
                ASSERT_EQ(weights[i * 4], 1.0f);
                const Vec3 p{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
                const Vec3 inBone = gltfread::apply(gltfread::inverseBind(gltf, joint), p);
                // The search starts far above the tolerance, so a joint without any file vertices
                // fails instead of passing unnoticed. The distance is the sum of the absolute
                // differences per axis.
                double nearest = 1e9;
                for (const Vec3& v : onBone[joint])
                    nearest = std::min(nearest, double(std::fabs(v.x - inBone.x) +
                                                       std::fabs(v.y - inBone.y) +
                                                       std::fabs(v.z - inBone.z)));
                EXPECT_LT(nearest, 1e-4) << "vertex " << i << " on joint " << joint;
                // Positions and inverse bind matrices stay in the file's axes while the node
                // globals include the turn. Undoing the turn first leaves rest pose times inverse
                // bind, which must be the identity and return p itself.
                const Vec3 posed =
                    gltfread::apply(back * rest[1 + joint] * gltfread::inverseBind(gltf, joint), p);
                EXPECT_NEAR(posed.x, p.x, 1e-4);
                EXPECT_NEAR(posed.y, p.y, 1e-4);
                EXPECT_NEAR(posed.z, p.z, 1e-4);
                ++checked;
            }
        }
    // Without this, an export with no meshes would skip the loops and pass.
    EXPECT_GT(checked, 100u);
}

// The draw shows the faces GL calls back faces (it culls the front ones); exported
// counter-clockwise, a triangle's face normal points the way its corners' normals do.
TEST(MdlconvertExport, TrianglesFaceOutwardsLikeTheirNormals) {
    const tinygltf::Model& gltf = defaultCharacter().asset.gltf;
    int agree = 0, total = 0;
    for (const auto& mesh : gltf.meshes)
        for (const auto& primitive : mesh.primitives) {
            const auto p = gltfread::values(gltf, primitive.attributes.at("POSITION"));
            const auto n = gltfread::values(gltf, primitive.attributes.at("NORMAL"));
            const auto idx = gltfread::values(gltf, primitive.indices);
            // Three indices make a triangle; each is scaled by 3 because positions and normals are
            // flat arrays of x, y, z.
            for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                const auto a = std::size_t(idx[t]) * 3, b = std::size_t(idx[t + 1]) * 3,
                           c = std::size_t(idx[t + 2]) * 3;
                const Vec3 ab{p[b] - p[a], p[b + 1] - p[a + 1], p[b + 2] - p[a + 2]};
                const Vec3 ac{p[c] - p[a], p[c + 1] - p[a + 1], p[c + 2] - p[a + 2]};
                Vec3 face;
                // The order ab, ac matters: for corners running counter-clockwise as seen by the
                // viewer the product points towards the viewer, and swapping the two would flip
                // every result.
                crossProduct(ab, ac, face);
                // The sum is not normalised, since only the sign of the dot product is used.
                const Vec3 corners{n[a] + n[b] + n[c], n[a + 1] + n[b + 1] + n[c + 1],
                                   n[a + 2] + n[b + 2] + n[c + 2]};
                // A triangle without area has no direction to compare, so it counts neither for
                // nor against.
                if (normalizeVec3(face) == 0) continue;
                ++total;
                if (dot(face, corners) > 0) ++agree;
            }
        }
    ASSERT_GT(total, 100);
    // Integer arithmetic with a strict comparison: for 200 triangles the bound is 190, so at least
    // 191 must agree.
    EXPECT_GT(agree, total * 95 / 100) << agree << " of " << total;
}

} // namespace
