// Pose computation: run-length channel decoding, controller adjustments, blending, bone chain.
#include "studio/pose.h"

#include "studio/channel_stream.h"

#include <algorithm>

PoseBuffer poseBuffers[4];
Mat3x4 boneTransforms[maxBones];

namespace {

constexpr float degreesToRadians = 0.017453292519943295f;
// A wrapping controller maps its 256 positions onto a full turn.
constexpr float wrapDegreesPerStep = 1.40625f;

// The bones the loops visit: none for a negative count.
int boneCountOf(const ModelHeader& header) {
    const std::int32_t count = header.boneCount; // a copy: std::clamp must not bind a packed field
    return std::clamp(count, 0, maxBones);
}

// Where a frame position falls: frame k, the fraction s towards frame k + 1, and whether frame k +
// 1 exists. The frame step keeps the position in [0, frameCount - 1); a single-frame sequence sits
// at 0. Anything else (a sequence switched under a later frame) is held at the last frame so the
// decoders never walk past a channel's runs.
struct FrameAt {
    int k;
    float s;
    bool hasNextFrame;
};

FrameAt frameAt(const SequenceRecord& sequence, float framePosition) {
    const int lastFrame = std::max(sequence.frameCount - 1, 0);
    if (!(framePosition >= 0.0f)) framePosition = 0.0f;
    if (framePosition < float(lastFrame)) {
        const int k = int(framePosition);
        return {k, framePosition - float(k), true};
    }
    return {lastFrame, 0.0f, false};
}

// Rotation and position of a bone at fraction s of a key's frame; next is the following frame's
// key, read only when the key turns or interpolates a position.
void poseFromKey(const PoseKey& key, const PoseKey* next, const BoneRecord& bone, float s,
                 Quat& rotation, Vec3& position) {
    if (key.turns) {
        Quat partner = next->rotation; // the slerp may negate its copy
        quatSlerp(key.rotation, partner, s, rotation);
    } else {
        rotation = key.rotation;
    }
    float p[3];
    for (int j = 0; j < 3; ++j) {
        p[j] = bone.defaultValue[j];
        if (key.positionMode[j] == PositionMode::stored)
            p[j] += float(key.position[j]) * bone.valueScale[j];
        else if (key.positionMode[j] == PositionMode::interpolate)
            p[j] += positionAt({float(key.position[j]), float(next->position[j]), true}, s) *
                    bone.valueScale[j];
    }
    position = {p[0], p[1], p[2]};
}

// Decodes one blend set into target. keys (nullptr without a keyframe table) holds the set's
// converted frames; a bone's key stands in for its run decoding unless it is marked fromFiles.
void poseBlendSet(ModelInstance& instance, PoseBuffer& target, const SequenceRecord& sequence,
                  const BoneAnimRecord* firstAnim, const PoseKey* keys, float framePosition) {
    const auto [k, s, hasNextFrame] = frameAt(sequence, framePosition);
    const ModelHeader& header = instance.header();
    const int boneCount = boneCountOf(header);
    const std::int32_t frameCount = sequence.frameCount; // a copy, not a packed-field reference
    const std::size_t frames = std::size_t(std::max(frameCount, 1)); // keys per bone
    for (int b = 0; b < boneCount; ++b) {
        const BoneRecord& bone = *recordAt<BoneRecord>(instance.modelData, header.boneOffset, b);
        const PoseKey* key = keys ? keys + std::size_t(b) * frames + std::size_t(k) : nullptr;
        if (key && !key->fromFiles) {
            poseFromKey(*key, key + 1, bone, s, target.rotations[b], target.positions[b]);
        } else {
            target.rotations[b] =
                decodeBoneRotation(instance, k, s, bone, firstAnim[b], hasNextFrame);
            target.positions[b] =
                decodeBonePosition(instance, k, s, bone, firstAnim[b], hasNextFrame);
        }
    }

    const int m = sequence.motionBone;
    if (sequence.motionFlags & 1) target.positions[m].x = 0.0f;
    if (sequence.motionFlags & 2) target.positions[m].y = 0.0f;
    if (sequence.motionFlags & 4) target.positions[m].z = 0.0f;
}

} // namespace

float controllerValue(const ModelInstance& instance, const BoneControllerRecord& controller) {
    if (controller.inputSlot > 3) {
        const float v = std::min(instance.mouthByte / 64.0f, 1.0f);
        return (1.0f - v) * controller.rangeStart + v * controller.rangeEnd;
    }
    const std::uint8_t position = instance.controllerBytes[controller.inputSlot];
    if (controller.controlKind & controlWraps)
        return controller.rangeStart + position * wrapDegreesPerStep;
    const float v = std::clamp(position / 255.0f, 0.0f, 1.0f);
    return (1.0f - v) * controller.rangeStart + v * controller.rangeEnd;
}

void computeBoneAdjust(ModelInstance& instance) {
    const ModelHeader& header = instance.header();
    const std::int32_t stored = header.boneControllerCount; // a copy, not a packed-field reference
    const int count = std::min(stored, maxBoneControllers);
    for (int i = 0; i < count; ++i) {
        const BoneControllerRecord& controller =
            *recordAt<BoneControllerRecord>(instance.modelData, header.boneControllerOffset, i);
        const float value = controllerValue(instance, controller);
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
            const StoredValues stored = rotationValues(locateFrame(anim, channel, k), hasNextFrame);
            const float scale = bone.valueScale[channel];
            a1[j] = base + stored.at * scale;
            a2[j] = base + stored.partner * scale;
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
        if (anim.offset[j] != 0)
            p[j] += positionAt(positionValues(locateFrame(anim, j, k), hasNextFrame), s) *
                    bone.valueScale[j];
        const int controller = bone.controllerIndex[j];
        if (controller != -1) p[j] += instance.boneAdjust[controller];
    }
    return {p[0], p[1], p[2]};
}

void poseSequence(ModelInstance& instance, PoseBuffer& target, const SequenceRecord& sequence,
                  const BoneAnimRecord* firstAnim, float framePosition) {
    poseBlendSet(instance, target, sequence, firstAnim, nullptr, framePosition);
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
    const std::int32_t setStride = boneCountOf(header); // records per blend set
    const int sets = blendSetsRead(sequence.blendCount);

    // The controller offsets depend only on the instance's bytes: once for every blend set.
    computeBoneAdjust(instance);
    const auto poseSet = [&](int set) {
        poseBlendSet(instance, poseBuffers[set], sequence, block + set * setStride,
                     instance.keyframes.blendSet(instance.sequenceIndex, set), instance.frame);
    };
    poseSet(0);
    if (sets >= 2) {
        poseSet(1);
        blendPoses(instance, poseBuffers[0], poseBuffers[1], instance.blendBytes[0] / 255.0f);
        if (sets == 4) {
            poseSet(2);
            poseSet(3);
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
