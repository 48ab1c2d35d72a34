// Pose computation: run-length channel decoding, controller adjustments, blending, bone chain.
#include "studio/pose.h"

#include <algorithm>

PoseBuffer poseBuffers[4];
Mat3x4 boneTransforms[maxBones];

namespace {

constexpr float degreesToRadians = 0.017453292519943295f;
// A wrapping controller maps its 256 positions onto a full turn.
constexpr float wrapDegreesPerStep = 1.40625f;

int boneCountOf(const ModelHeader& header) {
    const std::int32_t count = header.boneCount; // a copy: std::min must not bind a packed field
    return std::min(count, maxBones);
}

// A channel's value stream, positioned at the run that holds one frame.
struct RunAt {
    const std::uint8_t* run; // the run's header: validCount, totalCount
    int kk;                  // the frame within the run

    int validCount() const { return run[0]; }
    int totalCount() const { return run[1]; }
    float value(int index) const { return float(loadInt16(run + 2 + 2 * index)); }
    // First stored value of the following run (its header sits right after our last value).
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

} // namespace

void computeBoneAdjust(ModelInstance& instance) {
    const ModelHeader& header = instance.header();
    const std::int32_t stored = header.boneControllerCount; // a copy, not a packed-field reference
    const int count = std::min(stored, maxBoneControllers);
    for (int i = 0; i < count; ++i) {
        const BoneControllerRecord& controller =
            *recordAt<BoneControllerRecord>(instance.modelData, header.boneControllerOffset, i);
        float value;
        if (controller.inputSlot > 3) {
            const float v = std::min(instance.mouthByte / 64.0f, 1.0f);
            value = (1.0f - v) * controller.rangeStart + v * controller.rangeEnd;
        } else {
            const std::uint8_t position = instance.controllerBytes[controller.inputSlot];
            if (controller.controlKind & controlWraps) {
                value = controller.rangeStart + position * wrapDegreesPerStep;
            } else {
                const float v = std::clamp(position / 255.0f, 0.0f, 1.0f);
                value = (1.0f - v) * controller.rangeStart + v * controller.rangeEnd;
            }
        }
        switch (controller.controlKind & 0x7FFF) {
        case 1:
        case 2:
        case 4:
            instance.boneAdjust[i] = value;
            break;
        case 8:
        case 16:
        case 32:
            instance.boneAdjust[i] = value * degreesToRadians;
            break;
        default:
            break; // not a single kind bit: the adjustment stays as it was
        }
    }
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
            const RunAt at = locateFrame(anim, channel, k);
            const int valid = at.validCount(), total = at.totalCount(), kk = at.kk;
            // Frame k + 1 stays in this run unless the run ends at frame k.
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
    anglesToQuat(angles1, q1);
    if (vec3NearlyEqual(angles1, angles2)) return q1;
    Quat q2, out;
    anglesToQuat(angles2, q2);
    quatSlerp(q1, q2, s, out);
    return out;
}

Vec3 decodeBonePosition(const ModelInstance& instance, int k, float s, const BoneRecord& bone,
                        const BoneAnimRecord& anim, bool hasNextFrame) {
    float p[3];
    for (int j = 0; j < 3; ++j) {
        p[j] = bone.defaultValue[j];
        if (anim.offset[j] != 0) {
            const RunAt at = locateFrame(anim, j, k);
            const int valid = at.validCount(), total = at.totalCount(), kk = at.kk;
            float stored;
            if (valid > kk + 1)
                stored = (1.0f - s) * at.value(kk) + s * at.value(kk + 1);
            else if (valid > kk)
                stored = at.value(kk); // a run's last stored value stands alone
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
    // The frame step keeps the position in [0, frameCount - 1); a single-frame sequence sits at 0.
    // Anything else (a sequence switched under a later frame) is held at the last frame so the
    // decoders never walk past a channel's runs.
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
    const int boneCount = boneCountOf(header);
    for (int b = 0; b < boneCount; ++b) {
        const BoneRecord& bone = *recordAt<BoneRecord>(instance.modelData, header.boneOffset, b);
        target.rotations[b] = decodeBoneRotation(instance, k, s, bone, firstAnim[b], hasNextFrame);
        target.positions[b] = decodeBonePosition(instance, k, s, bone, firstAnim[b], hasNextFrame);
    }

    const int m = sequence.motionBone;
    if (sequence.motionFlags & 1) target.positions[m].x = 0.0f;
    if (sequence.motionFlags & 2) target.positions[m].y = 0.0f;
    if (sequence.motionFlags & 4) target.positions[m].z = 0.0f;
}

void blendPoses(const ModelInstance& instance, PoseBuffer& a, PoseBuffer& b, float fraction) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    const int boneCount = boneCountOf(instance.header());
    for (int i = 0; i < boneCount; ++i) {
        Quat blended;
        quatSlerp(a.rotations[i], b.rotations[i], f, blended);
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
    if (instance.sequenceIndex >= header.sequenceCount || instance.sequenceIndex < 0)
        instance.sequenceIndex = 0;
    const SequenceRecord& sequence = *recordAt<SequenceRecord>(
        instance.modelData, header.sequenceOffset, instance.sequenceIndex);
    const auto* block = reinterpret_cast<const BoneAnimRecord*>(instance.animationBlock(sequence));
    const std::int32_t setStride = header.boneCount; // records per blend set
    const int sets = blendSetsRead(sequence.blendCount);

    // The controller offsets depend only on the instance's bytes: once for every blend set.
    computeBoneAdjust(instance);
    poseSequence(instance, poseBuffers[0], sequence, block, instance.frame);
    if (sets >= 2) {
        poseSequence(instance, poseBuffers[1], sequence, block + setStride, instance.frame);
        blendPoses(instance, poseBuffers[0], poseBuffers[1], instance.blendBytes[0] / 255.0f);
        if (sets == 4) {
            poseSequence(instance, poseBuffers[2], sequence, block + 2 * setStride, instance.frame);
            poseSequence(instance, poseBuffers[3], sequence, block + 3 * setStride, instance.frame);
            blendPoses(instance, poseBuffers[2], poseBuffers[3], instance.blendBytes[0] / 255.0f);
            blendPoses(instance, poseBuffers[0], poseBuffers[2], instance.blendBytes[1] / 255.0f);
        }
    }

    const int boneCount = boneCountOf(header);
    const PoseBuffer& pose = poseBuffers[0];
    for (int b = 0; b < boneCount; ++b) {
        const BoneRecord& bone = *recordAt<BoneRecord>(instance.modelData, header.boneOffset, b);
        Mat3x4 local;
        quatToMatrix(pose.rotations[b], local);
        local.m[0][3] = pose.positions[b].x;
        local.m[1][3] = pose.positions[b].y;
        local.m[2][3] = pose.positions[b].z;
        if (bone.parentBone == -1)
            boneTransforms[b] = local;
        else
            concatTransforms(boneTransforms[bone.parentBone], local, boneTransforms[b]);
    }
}
