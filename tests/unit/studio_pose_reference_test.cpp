// The pose, vertices, light values and chrome coordinates of a draw, checked bit for bit against
// the straightforward routines they replaced: run decoding and angle conversion at every draw, one
// vertex and one normal at a time. Those routines are kept here as the reference (namespace
// reference), so a faster pose or mesh preparation cannot change a single bit of what is drawn.
// Every sequence of the default character and of the heavy benchmark model is checked at several
// frames and blend positions, with the keyframe table and with the model posed from its files.
#include "bench/heavy_model.h"
#include "studio/lighting.h"
#include "studio/mesh_prepare.h"
#include "studio/pose.h"
#include "studio_draw_fixtures.h"
#include "tools/character/character.h"
#include "tools/mdlinfo/model_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace reference {

// ---- Math -------------------------------------------------------------------------------------

bool vec3NearlyEqual(const Vec3& a, const Vec3& b) {
    return !(std::fabs(a.x - b.x) > 0.001f || std::fabs(a.y - b.y) > 0.001f ||
             std::fabs(a.z - b.z) > 0.001f);
}

void crossProduct(const Vec3& a, const Vec3& b, Vec3& out) {
    out.x = a.y * b.z - a.z * b.y;
    out.y = a.z * b.x - a.x * b.z;
    out.z = a.x * b.y - a.y * b.x;
}

float normalizeVec3(Vec3& v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len == 0.0f) return 0.0f;
    v.x /= len;
    v.y /= len;
    v.z /= len;
    return len;
}

void concatTransforms(const Mat3x4& a, const Mat3x4& b, Mat3x4& out) {
    for (int r = 0; r < 3; ++r) {
        const float* ar = a.m[r];
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = ar[0] * b.m[0][c] + ar[1] * b.m[1][c] + ar[2] * b.m[2][c];
        out.m[r][3] = ar[0] * b.m[0][3] + ar[1] * b.m[1][3] + ar[2] * b.m[2][3] + ar[3];
    }
}

void rotateByInverse(const Vec3& v, const Mat3x4& m, Vec3& out) {
    out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0];
    out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1];
    out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2];
}

void transformPoint(const Vec3& v, const Mat3x4& m, Vec3& out) {
    out.x = m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z + m.m[0][3];
    out.y = m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z + m.m[1][3];
    out.z = m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z + m.m[2][3];
}

void anglesToQuat(const Vec3& a, Quat& q) {
    const float sx = std::sin(a.x * 0.5f), cx = std::cos(a.x * 0.5f);
    const float sy = std::sin(a.y * 0.5f), cy = std::cos(a.y * 0.5f);
    const float sz = std::sin(a.z * 0.5f), cz = std::cos(a.z * 0.5f);
    q.x = sx * cy * cz - cx * sy * sz;
    q.y = cx * sy * cz + sx * cy * sz;
    q.z = cx * cy * sz - sx * sy * cz;
    q.w = cx * cy * cz + sx * sy * sz;
}

void quatToMatrix(const Quat& q, Mat3x4& m) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m.m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m.m[0][1] = 2.0f * x * y - 2.0f * w * z;
    m.m[0][2] = 2.0f * x * z + 2.0f * w * y;
    m.m[1][0] = 2.0f * x * y + 2.0f * w * z;
    m.m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m.m[1][2] = 2.0f * y * z - 2.0f * w * x;
    m.m[2][0] = 2.0f * x * z - 2.0f * w * y;
    m.m[2][1] = 2.0f * y * z + 2.0f * w * x;
    m.m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

void quatSlerp(const Quat& p, Quat& q, float t, Quat& out) {
    float a = 0, b = 0;
    const float pc[4] = {p.x, p.y, p.z, p.w};
    const float qc[4] = {q.x, q.y, q.z, q.w};
    for (int i = 0; i < 4; ++i) {
        a += (pc[i] - qc[i]) * (pc[i] - qc[i]);
        b += (pc[i] + qc[i]) * (pc[i] + qc[i]);
    }
    if (b < a) {
        q.x = -q.x;
        q.y = -q.y;
        q.z = -q.z;
        q.w = -q.w;
    }
    const float c = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    float sp, sq;
    if (1.0f - c > 1e-8f) {
        const float omega = std::acos(c);
        const float sinOmega = std::sin(omega);
        sp = std::sin((1.0f - t) * omega) / sinOmega;
        sq = std::sin(t * omega) / sinOmega;
    } else {
        sp = 1.0f - t;
        sq = t;
    }
    out.x = sp * p.x + sq * q.x;
    out.y = sp * p.y + sq * q.y;
    out.z = sp * p.z + sq * q.z;
    out.w = sp * p.w + sq * q.w;
}

// ---- Pose -------------------------------------------------------------------------------------

PoseBuffer poses[4];
Mat3x4 bones[maxBones];

struct RunAt {
    const std::uint8_t* run;
    int kk;
    int validCount() const { return run[0]; }
    int totalCount() const { return run[1]; }
    float value(int index) const { return float(loadInt16(run + 2 + 2 * index)); }
    float next() const { return float(loadInt16(run + 2 * (validCount() + 1) + 2)); }
};

RunAt locateFrame(const BoneAnimRecord& anim, int channel, int k) {
    const std::uint8_t* run = reinterpret_cast<const std::uint8_t*>(&anim) + anim.offset[channel];
    int kk = k;
    while (run[1] <= kk) {
        kk -= run[1];
        run += 2 * (run[0] + 1);
    }
    return {run, kk};
}

Quat decodeBoneRotation(const ModelInstance& instance, int k, float s, const BoneRecord& bone,
                        const BoneAnimRecord& anim, bool hasNextFrame) {
    float a1[3], a2[3];
    for (int j = 0; j < 3; ++j) {
        const int channel = 3 + j;
        const float base = bone.defaultValue[channel];
        if (anim.offset[channel] == 0) {
            a1[j] = a2[j] = base;
        } else {
            const RunAt at = reference::locateFrame(anim, channel, k);
            const int valid = at.validCount(), total = at.totalCount(), kk = at.kk;
            const bool partnerInRun = total > kk + 1 || !hasNextFrame;
            float r0, r1;
            if (valid > kk) {
                r0 = at.value(kk);
                if (valid > kk + 1)
                    r1 = at.value(kk + 1);
                else
                    r1 = partnerInRun ? r0 : at.next();
            } else {
                r0 = at.value(valid - 1);
                r1 = partnerInRun ? r0 : at.next();
            }
            const float scale = bone.valueScale[channel];
            a1[j] = base + r0 * scale;
            a2[j] = base + r1 * scale;
        }
        const int controller = bone.controllerIndex[channel];
        if (controller != -1) {
            a1[j] += instance.boneAdjust[controller];
            a2[j] += instance.boneAdjust[controller];
        }
    }
    const Vec3 angles1{a1[0], a1[1], a1[2]}, angles2{a2[0], a2[1], a2[2]};
    Quat q1;
    reference::anglesToQuat(angles1, q1);
    if (reference::vec3NearlyEqual(angles1, angles2)) return q1;
    Quat q2, out;
    reference::anglesToQuat(angles2, q2);
    reference::quatSlerp(q1, q2, s, out);
    return out;
}

Vec3 decodeBonePosition(const ModelInstance& instance, int k, float s, const BoneRecord& bone,
                        const BoneAnimRecord& anim, bool hasNextFrame) {
    float p[3];
    for (int j = 0; j < 3; ++j) {
        p[j] = bone.defaultValue[j];
        if (anim.offset[j] != 0) {
            const RunAt at = reference::locateFrame(anim, j, k);
            const int valid = at.validCount(), total = at.totalCount(), kk = at.kk;
            float stored;
            if (valid > kk + 1)
                stored = (1.0f - s) * at.value(kk) + s * at.value(kk + 1);
            else if (valid > kk)
                stored = at.value(kk);
            else if (total > kk + 1 || !hasNextFrame)
                stored = at.value(valid - 1);
            else
                stored = (1.0f - s) * at.value(valid - 1) + s * at.next();
            p[j] += stored * bone.valueScale[j];
        }
        const int controller = bone.controllerIndex[j];
        if (controller != -1) p[j] += instance.boneAdjust[controller];
    }
    return {p[0], p[1], p[2]};
}

void poseSequence(ModelInstance& instance, PoseBuffer& target, const SequenceRecord& sequence,
                  const BoneAnimRecord* firstAnim, float framePosition) {
    const int lastFrame = std::max(sequence.frameCount - 1, 0);
    if (!(framePosition >= 0.0f)) framePosition = 0.0f;
    int k = lastFrame;
    float s = 0.0f;
    if (framePosition < float(lastFrame)) {
        k = int(framePosition);
        s = framePosition - float(k);
    }
    const bool hasNextFrame = k < lastFrame;
    const ModelHeader& header = instance.header();
    for (int b = 0; b < header.boneCount; ++b) {
        const BoneRecord& bone = *recordAt<BoneRecord>(instance.modelData, header.boneOffset, b);
        target.rotations[b] =
            reference::decodeBoneRotation(instance, k, s, bone, firstAnim[b], hasNextFrame);
        target.positions[b] =
            reference::decodeBonePosition(instance, k, s, bone, firstAnim[b], hasNextFrame);
    }
    const int m = sequence.motionBone;
    if (sequence.motionFlags & 1) target.positions[m].x = 0.0f;
    if (sequence.motionFlags & 2) target.positions[m].y = 0.0f;
    if (sequence.motionFlags & 4) target.positions[m].z = 0.0f;
}

void blendPoses(const ModelInstance& instance, PoseBuffer& a, PoseBuffer& b, float fraction) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    for (int i = 0; i < instance.header().boneCount; ++i) {
        Quat blended;
        reference::quatSlerp(a.rotations[i], b.rotations[i], f, blended);
        a.rotations[i] = blended;
        Vec3& p = a.positions[i];
        const Vec3& q = b.positions[i];
        p.x = p.x * (1.0f - f) + q.x * f;
        p.y = p.y * (1.0f - f) + q.y * f;
        p.z = p.z * (1.0f - f) + q.z * f;
    }
}

void setupBones(ModelInstance& instance) {
    const ModelHeader& header = instance.header();
    const SequenceRecord& sequence = *recordAt<SequenceRecord>(
        instance.modelData, header.sequenceOffset, instance.sequenceIndex);
    const auto* block = reinterpret_cast<const BoneAnimRecord*>(instance.animationBlock(sequence));
    const std::int32_t setStride = header.boneCount;
    const int sets = blendSetsRead(sequence.blendCount);
    computeBoneAdjust(instance); // the library's: not part of what changed
    reference::poseSequence(instance, poses[0], sequence, block, instance.frame);
    if (sets >= 2) {
        reference::poseSequence(instance, poses[1], sequence, block + setStride, instance.frame);
        reference::blendPoses(instance, poses[0], poses[1], instance.blendBytes[0] / 255.0f);
        if (sets == 4) {
            reference::poseSequence(instance, poses[2], sequence, block + 2 * setStride,
                                    instance.frame);
            reference::poseSequence(instance, poses[3], sequence, block + 3 * setStride,
                                    instance.frame);
            reference::blendPoses(instance, poses[2], poses[3], instance.blendBytes[0] / 255.0f);
            reference::blendPoses(instance, poses[0], poses[2], instance.blendBytes[1] / 255.0f);
        }
    }
    for (int b = 0; b < header.boneCount; ++b) {
        const BoneRecord& bone = *recordAt<BoneRecord>(instance.modelData, header.boneOffset, b);
        Mat3x4 local;
        reference::quatToMatrix(poses[0].rotations[b], local);
        local.m[0][3] = poses[0].positions[b].x;
        local.m[1][3] = poses[0].positions[b].y;
        local.m[2][3] = poses[0].positions[b].z;
        if (bone.parentBone == -1)
            bones[b] = local;
        else
            reference::concatTransforms(bones[bone.parentBone], local, bones[b]);
    }
}

// ---- Light, chrome and vertices ----------------------------------------------------------------

Vec3 lightVectors[maxBones];
Vec3 axisS[maxBones], axisT[maxBones];
bool axesDone[maxBones];
Vec3 vertices[maxSubModelVertices];
Vec3 colours[maxSubModelNormals];
ChromeCoord chrome[maxSubModelNormals];

void setupLighting(const ModelInstance& instance) {
    for (int b = 0; b < instance.header().boneCount; ++b) {
        reference::rotateByInverse({0.0f, 0.0f, -1.0f}, bones[b], lightVectors[b]);
        axesDone[b] = false;
    }
}

float lightValue(int bone, std::int32_t flags, const Vec3& n) {
    float illum = 32.0f;
    if (flags & textureFlatShade) {
        illum += 192.0f * 0.8f;
    } else {
        float c =
            lightVectors[bone].x * n.x + lightVectors[bone].y * n.y + lightVectors[bone].z * n.z;
        if (c > 1.0f) c = 1.0f;
        illum += 192.0f;
        const float r = 1.5f;
        c = (c + r - 1.0f) / r;
        if (c > 0.0f) illum -= 192.0f * c;
        if (illum <= 0.0f) illum = 0.0f;
    }
    if (illum > 255.0f) illum = 255.0f;
    return illum / 255.0f;
}

int texel(float axisDotNormal) {
    const float t = (axisDotNormal + 1.0f) * 32.0f;
    if (t != t) return 0;
    return int(std::clamp(t, -1048576.0f, 1048576.0f));
}

ChromeCoord chromeCoord(const ModelInstance& instance, int bone, const Vec3& n) {
    if (!axesDone[bone]) {
        const Mat3x4& m = bones[bone];
        Vec3 d{m.m[0][3] - instance.placeOrigin.x, m.m[1][3] - instance.placeOrigin.y,
               m.m[2][3] - instance.placeOrigin.z};
        reference::normalizeVec3(d);
        Vec3 u, v;
        reference::crossProduct(d, chromeReferenceVector, u);
        reference::normalizeVec3(u);
        reference::crossProduct(d, u, v);
        reference::normalizeVec3(v);
        reference::rotateByInverse(u, m, axisT[bone]);
        reference::rotateByInverse(v, m, axisS[bone]);
        axesDone[bone] = true;
    }
    const Vec3 &s = axisS[bone], &t = axisT[bone];
    return {texel(s.x * n.x + s.y * n.y + s.z * n.z), texel(t.x * n.x + t.y * n.y + t.z * n.z)};
}

Vec3 fileVec3(const std::uint8_t* file, std::int32_t offset, int index) {
    const PackedVec3& p = *recordAt<PackedVec3>(file, offset, index);
    return {p.x, p.y, p.z};
}

void prepareSubModel(const ModelInstance& instance) {
    const std::uint8_t* file = instance.modelData;
    const SubModelRecord& sub = *instance.currentSubModel;
    for (int v = 0; v < sub.vertexCount; ++v)
        reference::transformPoint(fileVec3(file, sub.vertexOffset, v),
                                  bones[file[sub.vertexBoneOffset + v]], vertices[v]);
    const std::uint8_t* row = skinRow(instance);
    int n = 0;
    for (int m = 0; m < sub.meshCount; ++m) {
        const MeshRecord& mesh = *recordAt<MeshRecord>(file, sub.meshOffset, m);
        const std::int32_t flags = meshTexture(instance, row, mesh).textureFlags;
        for (int i = 0; i < mesh.normalCount; ++i, ++n) {
            const Vec3 normal = fileVec3(file, sub.normalOffset, n);
            const int bone = file[sub.normalBoneOffset + n];
            const float value = lightValue(bone, flags, normal);
            if (flags & textureChrome) chrome[n] = chromeCoord(instance, bone, normal);
            colours[n] = {value, value, value};
        }
    }
}

} // namespace reference

namespace {

// Equal as bits, so -0 against 0 and one rounding step are both caught.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

std::string bitsText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g (0x%08x)", double(value),
                  unsigned(std::bit_cast<std::uint32_t>(value)));
    return text;
}

::testing::AssertionResult sameFloats(const char* what, const float* got, const float* want,
                                      std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!sameBits(got[i], want[i]))
            return ::testing::AssertionFailure()
                   << what << " element " << i << ": " << bitsText(got[i])
                   << " against the reference's " << bitsText(want[i]);
    return ::testing::AssertionSuccess();
}

struct DrawState {
    int sequence;
    float frame;
    std::uint8_t blend0, blend1;
    std::string describe() const {
        return "sequence " + std::to_string(sequence) + " frame " + std::to_string(frame) +
               " blend " + std::to_string(blend0) + "/" + std::to_string(blend1);
    }
};

// Poses and prepares every submodel of every body part in one state with the library and with the
// reference, and compares all of it bit for bit.
void expectSameDraw(ModelInstance& instance, const DrawState& state) {
    SCOPED_TRACE(state.describe());
    instance.sequenceIndex = state.sequence;
    instance.frame = state.frame;
    instance.blendBytes[0] = state.blend0;
    instance.blendBytes[1] = state.blend1;
    const int boneCount = instance.header().boneCount;

    ++drawCounter;
    setupBones(instance);
    setupLighting(instance);
    reference::setupBones(instance);
    reference::setupLighting(instance);
    ASSERT_TRUE(sameFloats("pose rotation", &poseBuffers[0].rotations[0].x,
                           &reference::poses[0].rotations[0].x, 4 * std::size_t(boneCount)));
    ASSERT_TRUE(sameFloats("pose position", &poseBuffers[0].positions[0].x,
                           &reference::poses[0].positions[0].x, 3 * std::size_t(boneCount)));
    ASSERT_TRUE(sameFloats("bone transform", &boneTransforms[0].m[0][0],
                           &reference::bones[0].m[0][0], 12 * std::size_t(boneCount)));

    const ModelHeader& header = instance.header();
    for (int part = 0; part < header.bodyPartCount; ++part) {
        const auto& bodyPart =
            *recordAt<BodyPartRecord>(instance.modelData, header.bodyPartOffset, part);
        for (int n = 0; n < bodyPart.subModelCount; ++n) {
            SCOPED_TRACE("body part " + std::to_string(part) + " submodel " + std::to_string(n));
            instance.bodyNumber = n * bodyPart.bodyDivisor;
            selectSubModel(instance, part);
            prepareSubModel(instance);
            reference::prepareSubModel(instance);
            const SubModelRecord& sub = *instance.currentSubModel;
            ASSERT_TRUE(sameFloats("vertex", &transformedVertices[0].x, &reference::vertices[0].x,
                                   3 * std::size_t(sub.vertexCount)));
            int normals = 0;
            const std::uint8_t* row = skinRow(instance);
            for (int m = 0; m < sub.meshCount; ++m) {
                const auto& mesh = *recordAt<MeshRecord>(instance.modelData, sub.meshOffset, m);
                const bool chrome = meshTexture(instance, row, mesh).textureFlags & textureChrome;
                for (int i = normals; i < normals + mesh.normalCount && chrome; ++i) {
                    ASSERT_EQ(chromeCoords[i].s, reference::chrome[i].s) << "normal " << i;
                    ASSERT_EQ(chromeCoords[i].t, reference::chrome[i].t) << "normal " << i;
                }
                normals += mesh.normalCount;
            }
            ASSERT_TRUE(sameFloats("normal colour", &normalColours[0].x, &reference::colours[0].x,
                                   3 * std::size_t(normals)));
        }
    }
    instance.bodyNumber = 0;
}

// Frame positions across a sequence: its start, fractions inside frames, a frame boundary, just
// below the last frame (the last interpolation), and the last frame itself (held there).
std::vector<float> framesToCheck(std::int32_t frameCount) {
    const float last = float(std::max(frameCount - 1, 0));
    std::vector<float> frames{0.0f, std::nextafter(last, 0.0f), last};
    for (float f : {0.37f, 1.0f, 1.5f, 2.83f, 4.25f, 7.5f, 12.1f})
        if (f < last) frames.push_back(f);
    return frames;
}

const std::uint8_t blendPositions[][2] = {{0, 0}, {100, 180}, {255, 255}, {1, 254}, {127, 64}};

void expectSameDraws(ModelInstance& instance) {
    for (int seq = 0; seq < instance.header().sequenceCount; ++seq) {
        const auto& sequence =
            *recordAt<SequenceRecord>(instance.modelData, instance.header().sequenceOffset, seq);
        for (const float frame : framesToCheck(sequence.frameCount))
            for (const auto& blend : blendPositions) {
                expectSameDraw(instance, {seq, frame, blend[0], blend[1]});
                if (::testing::Test::HasFatalFailure()) return;
            }
    }
}

std::unique_ptr<studiofixture::Loaded> loadDefaultCharacter() {
    auto loaded = studiofixture::load(buildDefaultCharacter());
    if (loaded) {
        // Controllers and the mouth away from their rest positions: their bones are posed from
        // the files at draw time and must come out the same.
        loaded->instance.controllerBytes[0] = 40;
        loaded->instance.controllerBytes[1] = 200;
        loaded->instance.controllerBytes[2] = 93;
        loaded->instance.mouthByte = 50;
    }
    return loaded;
}

// The table stands in for every frame of every bone that no controller adjusts (our writer never
// stores more values in a run than it covers), and for no other; a bone's last frame turns towards
// nothing (the key after it is the next bone's, or past the table).
void expectTableHoldsUncontrolledBones(const ModelInstance& instance) {
    const ModelHeader& header = instance.header();
    for (int seq = 0; seq < header.sequenceCount; ++seq) {
        const auto& sequence =
            *recordAt<SequenceRecord>(instance.modelData, header.sequenceOffset, seq);
        for (int set = 0; set < blendSetsRead(sequence.blendCount); ++set) {
            const PoseKey* keys = instance.keyframes.blendSet(seq, set);
            ASSERT_NE(keys, nullptr);
            for (int b = 0; b < header.boneCount; ++b) {
                const auto& bone = *recordAt<BoneRecord>(instance.modelData, header.boneOffset, b);
                const bool controlled =
                    std::any_of(std::begin(bone.controllerIndex), std::end(bone.controllerIndex),
                                [](std::int32_t c) { return c != -1; });
                for (int k = 0; k < sequence.frameCount; ++k)
                    ASSERT_EQ(keys[b * sequence.frameCount + k].fromFiles, controlled)
                        << "sequence " << seq << " set " << set << " bone " << b << " frame " << k;
                ASSERT_FALSE(keys[(b + 1) * sequence.frameCount - 1].turns)
                    << "sequence " << seq << " set " << set << " bone " << b;
            }
        }
    }
}

TEST(PoseAgainstReference, DefaultCharacterEverySequence) {
    const auto loaded = loadDefaultCharacter();
    ASSERT_TRUE(loaded);
    expectTableHoldsUncontrolledBones(loaded->instance);
    expectSameDraws(loaded->instance);
}

TEST(PoseAgainstReference, HeavyModelEverySequence) {
    const auto loaded = studiofixture::load(heavyModel());
    ASSERT_TRUE(loaded);
    expectTableHoldsUncontrolledBones(loaded->instance);
    expectSameDraws(loaded->instance);
}

// Without the table (as for a model over its memory limit) the pose comes from the files alone.
TEST(PoseAgainstReference, PosedFromTheFilesWithoutTable) {
    std::unique_ptr<studiofixture::Loaded> models[] = {loadDefaultCharacter(),
                                                       studiofixture::load(heavyModel())};
    for (const auto& loaded : models) {
        ASSERT_TRUE(loaded);
        loaded->instance.keyframes = KeyframeTable{};
        ASSERT_EQ(loaded->instance.keyframes.blendSet(0, 0), nullptr);
        expectSameDraws(loaded->instance);
    }
}

// A run may store more values than the frames it covers; the decoders then take a frame's partner
// from the run's next stored value, not from the next frame. Such frames are left to the files.
TEST(PoseAgainstReference, RunsStoringMoreValuesThanTheirFrames) {
    mdl::ModelDesc model = studiofixture::chainModel(2);
    model.sequences[0].frameCount = 4;
    auto& bones = model.sequences[0].blends[0];
    bones[0][0] = {1, 2, 3, 4};     // bone 0 position x: cut below
    bones[0][1] = {5, 6, 7, 8};     // bone 0 position y
    bones[1][3] = {10, 20, 30, 40}; // bone 1 rotation x: cut below
    bones[1][4] = {50, 60, 70, 80}; // bone 1 rotation y
    model.bones[1].valueScale = {1, 1, 1, 0.01f, 0.01f, 0.01f};
    mdl::ModelFiles files = mdl::writeModel(model);

    // The writer lays the streams one after another: cutting a channel's first run to two frames
    // makes its frames 2 and 3 come from the stream after it.
    std::uint8_t* main = files.main.data();
    const auto& header = *recordAt<ModelHeader>(main, 0);
    const auto& sequence = *recordAt<SequenceRecord>(main, header.sequenceOffset);
    auto* anim = recordAt<BoneAnimRecord>(
        main, recordAt<SequenceGroupRecord>(main, header.sequenceGroupOffset)->groupDataOffset +
                  sequence.animOffset);
    for (const auto& [bone, channel] : {std::pair{0, 0}, std::pair{1, 3}}) {
        std::uint8_t* run =
            reinterpret_cast<std::uint8_t*>(anim + bone) + anim[bone].offset[channel];
        ASSERT_EQ(run[0], 4);
        run[1] = 2;
    }

    studiofixture::Loaded loaded;
    ASSERT_TRUE(studiofixture::loadInto(loaded, files));
    const PoseKey* keys = loaded.instance.keyframes.blendSet(0, 0);
    ASSERT_NE(keys, nullptr);
    for (const int bone : {0, 1}) {
        SCOPED_TRACE("bone " + std::to_string(bone));
        EXPECT_FALSE(keys[4 * bone].fromFiles);
        EXPECT_TRUE(keys[4 * bone + 1].fromFiles) << "frame 1's partner is not frame 2's value";
        EXPECT_FALSE(keys[4 * bone + 2].fromFiles);
    }
    // Frame 3, the last, reads its rotation partner from a run of four stored values: it turns
    // towards a value past the sequence (weighted 0, but the slerp's rounding shows).
    EXPECT_TRUE(keys[4 + 3].fromFiles);
    // Its position x, read from the same kind of run, stays at its stored value: the last key has
    // no next key to interpolate towards.
    EXPECT_EQ(keys[3].positionMode[0], PositionMode::stored);
    for (const float frame : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f})
        expectSameDraw(loaded.instance, {0, frame, 0, 0});
}

// A position interpolates while its run has a next stored value, and from a run's repeated tail
// into the next run; the run's last stored value, its repeated tail inside the run and the
// sequence's last frame stand still.
TEST(PoseAgainstReference, PositionModesAlongRuns) {
    mdl::ModelDesc model = studiofixture::chainModel(1);
    model.sequences[0].frameCount = 5;
    auto& channels = model.sequences[0].blends[0][0];
    channels[0] = {1, 2, 2, 2, 2}; // one run: two stored values, then the tail repeats
    channels[1] = {1, 2, 3, 4, 5}; // one run storing every frame
    studiofixture::Loaded loaded;
    ASSERT_TRUE(studiofixture::loadInto(loaded, mdl::writeModel(model)));
    const PoseKey* keys = loaded.instance.keyframes.blendSet(0, 0);
    ASSERT_NE(keys, nullptr);
    constexpr PositionMode moves = PositionMode::interpolate, still = PositionMode::stored;
    const PositionMode expected[2][5] = {{moves, still, still, still, still},
                                         {moves, moves, moves, moves, still}};
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(keys[k].positionMode[j], expected[j][k]) << "channel " << j << " frame " << k;
    for (const float frame : {0.5f, 1.25f, 2.5f, 3.75f, 4.0f})
        expectSameDraw(loaded.instance, {0, frame, 0, 0});

    // A run covers at most 255 frames: the last stored value of a full run of changing values
    // stands alone too, though the next run goes on.
    mdl::ModelDesc longer = studiofixture::chainModel(1);
    longer.sequences[0].frameCount = 257;
    auto& x = longer.sequences[0].blends[0][0][0];
    for (int f = 0; f < 257; ++f) x.push_back(std::int16_t(f % 2 ? f : -f));
    studiofixture::Loaded loadedLonger;
    ASSERT_TRUE(studiofixture::loadInto(loadedLonger, mdl::writeModel(longer)));
    keys = loadedLonger.instance.keyframes.blendSet(0, 0);
    ASSERT_NE(keys, nullptr);
    const std::pair<int, PositionMode> runEnds[] = {
        {253, moves}, {254, still}, {255, moves}, {256, still}};
    for (const auto& [k, mode] : runEnds) EXPECT_EQ(keys[k].positionMode[0], mode) << "frame " << k;
    for (const float frame : {253.5f, 254.5f, 255.5f, 256.0f})
        expectSameDraw(loadedLonger.instance, {0, frame, 0, 0});
}

// Vertices on bones that change in runs of every length from 1 to 9, and runs broken after one, two
// or three vertices, each against the vertex-by-vertex reference. Every bone sits and turns
// differently, so a vertex transformed by a neighbour's bone moves.
TEST(PoseAgainstReference, VerticesInRunsOfOneBone) {
    constexpr int boneCount = 4;
    mdl::ModelDesc model = studiofixture::chainModel(boneCount);
    for (int b = 0; b < boneCount; ++b)
        model.bones[std::size_t(b)].defaultValue = {1.0f + b, -2.0f * b, 0.5f, 0.1f * b, 0.3f, 0};
    // Consecutive runs as {bone, length}: every length, and a bone coming back after one, two or
    // three vertices of another.
    const std::pair<int, int> runs[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 5}, {1, 6}, {2, 7},
                                        {3, 8}, {0, 9}, {1, 2}, {2, 1}, {1, 4}, {3, 1}, {1, 3},
                                        {0, 3}, {2, 1}, {0, 1}, {1, 1}, {0, 2}, {3, 2}, {0, 5}};
    mdl::SubModelDesc sub;
    sub.name = "runs";
    mdl::MeshDesc mesh;
    for (const auto& [bone, length] : runs) {
        for (int i = 0; i < length; ++i) {
            const float a = float(sub.vertices.size()) * 0.7f;
            sub.vertices.push_back({std::cos(a) * 3, std::sin(a) * 3, float(i)});
            sub.vertexBones.push_back(bone);
            mesh.normals.push_back({std::cos(a), std::sin(a), 0});
            mesh.normalBones.push_back(bone);
        }
    }
    mesh.commands.push_back(studiofixture::run(0, int(sub.vertices.size())));
    sub.meshes = {mesh};
    model.bodyParts.push_back({"runs", 1, {sub}});

    const auto loaded = studiofixture::load(model);
    ASSERT_TRUE(loaded);
    expectSameDraw(loaded->instance, {0, 0.0f, 0, 0});
}

// A model whose table would pass the limit gets none and is posed from its files; one frame less
// and it gets its table. 128 bones in four blend sets, one of them turning: the frame count sets
// the size.
mdl::ModelDesc longSequence(int frames) {
    mdl::ModelDesc model = studiofixture::chainModel(maxBones);
    model.sequences[0].frameCount = frames;
    model.sequences[0].blends.assign(4, mdl::BlendSet(maxBones));
    // Bone 1 turns about x and moves along x over the first frames and again over frames 1020 to
    // 1029, and holds still in between.
    mdl::ChannelFrames turn(std::size_t(frames), 300), move(std::size_t(frames), 7);
    for (int f = 0; f < frames; ++f)
        if (f < 4 || (f >= 1020 && f < 1030)) {
            turn[std::size_t(f)] = std::int16_t(100 * (f % 7));
            move[std::size_t(f)] = std::int16_t(f % 5);
        }
    model.sequences[0].blends[1][1][3] = turn;
    model.sequences[0].blends[1][1][0] = move;
    model.bones[1].valueScale = {1, 1, 1, 0.01f, 0.01f, 0.01f};
    return model;
}

// A model without bones needs no keys, whatever frame count its sequences claim: the load must not
// size anything by the frame count alone.
TEST(KeyframeTableLimit, SequencesOfAModelWithoutBones) {
    mdl::ModelDesc model = studiofixture::chainModel(1);
    model.sequences[0].frameCount = 0x7FFFFFFF;
    mdl::ModelFiles files = mdl::writeModel(model);
    recordAt<ModelHeader>(files.main.data(), 0)->boneCount = 0; // our writer wants a bone
    studiofixture::Loaded loaded;
    ASSERT_TRUE(studiofixture::loadInto(loaded, files));
    EXPECT_EQ(loaded.instance.keyframes.blendSet(0, 0), nullptr);
    expectSameDraw(loaded.instance, {0, 1000.5f, 0, 0});
}

TEST(KeyframeTableLimit, ModelsOverTheLimitArePosedFromTheirFiles) {
    const auto oneFrame = studiofixture::load(longSequence(1));
    ASSERT_TRUE(oneFrame);
    const std::uint64_t perFrame = 4 * maxBones * sizeof(PoseKey);
    const std::uint64_t fixedPart =
        KeyframeTable::bytesNeeded(oneFrame->instance.modelData) - perFrame;
    const int framesAtLimit = int((keyframeTableLimit - fixedPart) / perFrame);
    for (const int frames : {framesAtLimit, framesAtLimit + 1}) {
        SCOPED_TRACE("frames " + std::to_string(frames));
        const auto loaded = studiofixture::load(longSequence(frames));
        ASSERT_TRUE(loaded);
        const bool fits = frames == framesAtLimit;
        EXPECT_EQ(KeyframeTable::bytesNeeded(loaded->instance.modelData) <= keyframeTableLimit,
                  fits);
        EXPECT_EQ(loaded->instance.keyframes.bytes() > 0, fits);
        // mdlinfo reports what the loader spends.
        const mdl::ModelFiles files = mdl::writeModel(longSequence(frames));
        mdlinfo::ModelRead read;
        read.files.push_back({"main", "long.mdl", true, files.main, {}});
        const std::string report = mdlinfo::describeModel(read);
        const std::string expected =
            fits
                ? "keyframe table: " + std::to_string(loaded->instance.keyframes.bytes()) + " bytes"
                : "keyframe table: none";
        EXPECT_NE(report.find(expected), std::string::npos) << report;
        for (const float frame :
             {0.0f, 1.5f, 2.25f, 1022.5f, 1023.0f, 1023.5f, 1024.25f, float(frames - 1)})
            for (const auto& blend : blendPositions)
                expectSameDraw(loaded->instance, {0, frame, blend[0], blend[1]});
    }
}

} // namespace
