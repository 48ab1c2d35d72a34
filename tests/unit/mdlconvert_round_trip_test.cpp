// The default character exported to glTF and imported again: the imported model poses like the
// original at every vertex, every stored frame of every sequence.
#include "studio/mesh_prepare.h"
#include "studio/pose.h"
#include "tools/character/character.h"
#include "tools/mdlconvert/gltf_export.h"
#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/model_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace mdlconvert;

// A vertex as the file stores it: its position is relative to its one bone, so
// boneTransforms[bone] has to be applied before two vertices of different bones can be compared.
struct Posed {
    int bone;
    Vec3 inBone;
};

// Every vertex of the body-0 submodels, part by part.
std::vector<std::vector<Posed>> bodyVertices(ModelInstance& instance) {
    std::vector<std::vector<Posed>> parts;
    instance.bodyNumber = 0;
    for (int part = 0; part < instance.header().bodyPartCount; ++part) {
        // currentSubModel has to be read after this call and within this pass, since the next
        // part's selection replaces it.
        selectSubModel(instance, part);
        const SubModelRecord& sub = *instance.currentSubModel;
        std::vector<Posed> vertices;
        for (int v = 0; v < sub.vertexCount; ++v) {
            const auto& p = *recordAt<PackedVec3>(instance.modelData, sub.vertexOffset, v);
            // The bone indices are single bytes in an array of their own, parallel to the
            // positions: entry v of both belongs to vertex v.
            vertices.push_back({instance.modelData[sub.vertexBoneOffset + v], {p.x, p.y, p.z}});
        }
        parts.push_back(vertices);
    }
    return parts;
}

// Returns the vertices flattened in the order of parts, so two results can be compared index by
// index when their part lists have the same shape.
std::vector<Vec3> posedVertices(ModelInstance& instance, int sequence, int frame,
                                const std::vector<std::vector<Posed>>& parts) {
    instance.selectSequence(sequence);
    // Both blend inputs are pinned to 0 so that the original and the imported model are evaluated
    // at the same blend.
    instance.blendBytes[0] = instance.blendBytes[1] = 0;
    instance.frame = float(frame);
    // Comes after sequence, blend and frame are set, because the pose is made from them. The
    // matrices land in boneTransforms, which is not a member of the instance, so the points are
    // transformed here before another instance is posed.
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

// Of the triangles the draw sends (strips and fans of body 0, posed at sequence 0, frame 0), the
// share whose face, in the order GL receives the corners, turns away from its corners' normals: the
// draw culls GL's front faces, so the faces it shows are those.
double shareFacingLikeTheDraw(ModelInstance& instance) {
    instance.selectSequence(0);
    instance.frame = 0;
    setupBones(instance);
    const std::uint8_t* file = instance.modelData;
    int away = 0, total = 0;
    for (int part = 0; part < instance.header().bodyPartCount; ++part) {
        selectSubModel(instance, part);
        const SubModelRecord& sub = *instance.currentSubModel;
        // Reads the first two of a command vertex's four int16 values, the vertex and the normal
        // index. The other two are passed over by the 8-byte step in the loop below.
        const auto corner = [&](const std::uint8_t* c, Vec3& position, Vec3& normal) {
            const int v = loadInt16(c), n = loadInt16(c + 2);
            const auto& p = *recordAt<PackedVec3>(file, sub.vertexOffset, v);
            transformPoint({p.x, p.y, p.z}, boneTransforms[file[sub.vertexBoneOffset + v]],
                           position);
            const auto& q = *recordAt<PackedVec3>(file, sub.normalOffset, n);
            Mat3x4 turn = boneTransforms[file[sub.normalBoneOffset + n]];
            // A normal is a direction, so it may turn with the bone but not move with it: with the
            // translation kept, a bone 40 units up would add 40 to the normal's z.
            turn.m[0][3] = turn.m[1][3] = turn.m[2][3] = 0;
            transformPoint({q.x, q.y, q.z}, turn, normal);
        };
        for (int m = 0; m < sub.meshCount; ++m) {
            const auto& mesh = *recordAt<MeshRecord>(file, sub.meshOffset, m);
            const std::uint8_t* command = file + mesh.commandOffset;
            // The sign of a count tells the kind, positive for a strip and negative for a fan, its
            // size is the number of vertices, and 0 ends the stream.
            for (int count = loadInt16(command); count != 0; count = loadInt16(command)) {
                command += 2;
                const int n = std::abs(count);
                std::vector<Vec3> p(static_cast<std::size_t>(n)), nn(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i, command += 8)
                    corner(command, p[std::size_t(i)], nn[std::size_t(i)]);
                // Each vertex from the third on closes one triangle, so n vertices give n - 2, and
                // a command with fewer than three gives none.
                for (int i = 2; i < n; ++i) {
                    // A fan keeps vertex 0 as its first corner. A strip swaps two corners on odd
                    // steps to keep one winding: i = 2 gives (0, 1, 2), i = 3 gives (2, 1, 3).
                    int a = i - 2, b = i - 1, c = i;
                    if (count < 0)
                        a = 0;
                    else if (i % 2)
                        std::swap(a, b);
                    const Vec3 &pa = p[std::size_t(a)], &pb = p[std::size_t(b)],
                               &pc = p[std::size_t(c)];
                    Vec3 face;
                    crossProduct({pb.x - pa.x, pb.y - pa.y, pb.z - pa.z},
                                 {pc.x - pa.x, pc.y - pa.y, pc.z - pa.z}, face);
                    // A triangle without area has no facing, so it is left out of the total as
                    // well.
                    if (normalizeVec3(face) == 0) continue;
                    // The sum is not divided or normalized, since just the sign of its dot product
                    // with the face counts.
                    const Vec3 normals{
                        nn[std::size_t(a)].x + nn[std::size_t(b)].x + nn[std::size_t(c)].x,
                        nn[std::size_t(a)].y + nn[std::size_t(b)].y + nn[std::size_t(c)].y,
                        nn[std::size_t(a)].z + nn[std::size_t(b)].z + nn[std::size_t(c)].z};
                    ++total;
                    away += dot(face, normals) < 0;
                }
            }
        }
    }
    // With no triangles the share is 0, which avoids dividing by zero and makes the tests' lower
    // bounds fail.
    return total ? double(away) / total : 0;
}

// Runs the whole chain in memory: build, write, load, export to GLB, parse, import, encode, load
// again. Both ends are then measured with the same function.
TEST(MdlconvertRoundTrip, ImportedStripsFaceTheWayTheOriginalsDo) {
    std::string problem;
    auto original = loadSourceModel(mdl::writeModel(buildDefaultCharacter()), "homer", &problem);
    ASSERT_TRUE(original) << problem;
    ImportOptions options;
    const ImportResult imported =
        importGltf(parseGltf(glbBytes(exportModel(*original, {}).gltf), true, "."), options);
    auto back = loadSourceModel(encodeImportedModel(imported.model), "back", &problem);
    ASSERT_TRUE(back) << problem;
    // The original is a control: if this one fails too, the character or the measure is at fault
    // rather than the import.
    EXPECT_GT(shareFacingLikeTheDraw(original->instance), 0.95);
    EXPECT_GT(shareFacingLikeTheDraw(back->instance), 0.95);
}

// The imported model may order its vertices differently, so they are first paired by bone and
// position. Both models are then posed frame by frame, and the largest difference on any axis is
// kept.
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
            // Starts at infinity so that any candidate on the right bone is taken; if there is
            // none, best stays null and the assertion below stops the test.
            float distance = INFINITY;
            for (const Posed& w : importedParts[p]) {
                // Positions are relative to a bone, so they compare only within the same one. This
                // also requires the import to keep the bone numbering.
                if (w.bone != v.bone) continue;
                const float d = std::fabs(w.inBone.x - v.inBone.x) +
                                std::fabs(w.inBone.y - v.inBone.y) +
                                std::fabs(w.inBone.z - v.inBone.z);
                // The strict comparison keeps the first of several equally near vertices. How near
                // the best one is goes unchecked here; a poor match shows up as a vertex
                // difference in the pose comparison.
                if (d < distance) distance = d, best = &w;
            }
            ASSERT_NE(best, nullptr);
            // One entry is added per original vertex, so matched has the same shape as
            // originalParts and want[i] pairs with got[i] later.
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
        // An assertion and not an expectation, because k below indexes the frames of both models.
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
    // Guards against an empty pass: with hardly any frames compared, worst would stay near 0 and
    // the next check would prove little.
    EXPECT_GT(frames, 500);
    // The bound applies to a single axis, in model units, not to the distance between the two
    // points.
    EXPECT_LE(worst, 1e-4) << "largest difference over " << frames << " frames";
    std::printf("round trip: %d frames of %d sequences, largest vertex difference %.3g units\n",
                frames, sequences, worst);
}

// A tool that reads our export and writes it again may list the joints in another order (Blender
// does): each controller stays on the bone whose channel names it, whatever the recorded number.
TEST(MdlconvertRoundTrip, ControllersStayOnTheirBonesWhenTheJointsAreReordered) {
    std::string problem;
    auto original = loadSourceModel(mdl::writeModel(buildDefaultCharacter()), "homer", &problem);
    ASSERT_TRUE(original) << problem;
    tinygltf::Model gltf = exportModel(*original, {}).gltf;
    ASSERT_EQ(gltf.skins.size(), 1u);
    auto& joints = gltf.skins[0].joints;
    std::reverse(joints.begin(), joints.end()); // the inverse binds go along
    const std::size_t n = joints.size();
    const tinygltf::Accessor& ibm = gltf.accessors[std::size_t(gltf.skins[0].inverseBindMatrices)];
    const tinygltf::BufferView& view = gltf.bufferViews[std::size_t(ibm.bufferView)];
    float* m = reinterpret_cast<float*>(gltf.buffers[std::size_t(view.buffer)].data.data() +
                                        view.byteOffset + ibm.byteOffset);
    for (std::size_t j = 0; j < n / 2; ++j)
        for (int k = 0; k < 16; ++k)
            std::swap(m[j * 16 + std::size_t(k)], m[(n - 1 - j) * 16 + std::size_t(k)]);
    // Weights name joints by their place in the skin: every JOINTS_0 entry turned around too.
    for (const auto& mesh : gltf.meshes)
        for (const auto& p : mesh.primitives) {
            const tinygltf::Accessor& a = gltf.accessors[std::size_t(p.attributes.at("JOINTS_0"))];
            const tinygltf::BufferView& v = gltf.bufferViews[std::size_t(a.bufferView)];
            ASSERT_EQ(a.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
            std::uint8_t* j =
                gltf.buffers[std::size_t(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
            const std::size_t stride = v.byteStride ? v.byteStride : 4;
            for (std::size_t i = 0; i < a.count; ++i)
                for (int c = 0; c < 4; ++c)
                    j[i * stride + std::size_t(c)] =
                        std::uint8_t(n - 1 - j[i * stride + std::size_t(c)]);
        }
    const ImportResult imported = importGltf(parseGltf(glbBytes(gltf), true, "."), {});
    const ModelHeader& h = original->instance.header();
    ASSERT_EQ(int(imported.model.controllers.size()), h.boneControllerCount);
    ASSERT_GT(h.boneControllerCount, 0);
    for (int c = 0; c < h.boneControllerCount; ++c) {
        const auto& record = *recordAt<BoneControllerRecord>(original->instance.modelData,
                                                             h.boneControllerOffset, c);
        const auto& bone =
            *recordAt<BoneRecord>(original->instance.modelData, h.boneOffset, record.bone);
        const mdl::ControllerDesc& got = imported.model.controllers[std::size_t(c)];
        EXPECT_EQ(imported.model.bones[std::size_t(got.bone)].name, fieldName(bone.name, 32))
            << "controller " << c;
    }
}

} // namespace
