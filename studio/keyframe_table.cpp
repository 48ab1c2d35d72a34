// Load-time conversion of the stored keyframes into PoseKeys.
#include "studio/keyframe_table.h"

#include "studio/channel_stream.h"
#include "studio/model_instance.h"

#include <algorithm>
#include <cstring>

namespace {

const ModelHeader& headerOf(const std::uint8_t* modelData) {
    return *recordAt<ModelHeader>(modelData, 0);
}

const SequenceRecord& sequenceAt(const std::uint8_t* modelData, std::int32_t index) {
    return *recordAt<SequenceRecord>(modelData, headerOf(modelData).sequenceOffset, index);
}

// Frames the table keeps for a sequence: the pose reads frames 0 .. frameCount - 1.
std::size_t framesOf(const SequenceRecord& sequence) {
    const std::int32_t frames =
        sequence.frameCount; // a copy: std::max must not bind a packed field
    return std::size_t(std::max(frames, 1));
}

bool hasController(const BoneRecord& bone) {
    for (int channel = 0; channel < boneChannelCount; ++channel)
        if (bone.controllerIndex[channel] != -1) return true;
    return false;
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The sine and cosine of one rotation channel's half angle, kept while the channel holds its
// angle: most channels stay put for many frames, and equal bits give equal results.
class ChannelHalfAngle {
  public:
    HalfAngle operator()(float angle) {
        if (!known_ || !sameBits(angle, angle_)) {
            half_ = halfAngle(angle);
            angle_ = angle;
            known_ = true;
        }
        return half_;
    }

  private:
    float angle_ = 0;
    HalfAngle half_{};
    bool known_ = false;
};

// Every frame of one bone in one blend set, as decodeBoneRotation and decodeBonePosition compute
// it for a bone without controllers.
void convertBone(const BoneRecord& bone, const BoneAnimRecord& anim, std::size_t frames,
                 PoseKey* keys) {
    RunAt cursor[boneChannelCount] = {};
    for (int channel = 0; channel < boneChannelCount; ++channel)
        if (anim.offset[channel] != 0) cursor[channel] = locateFrame(anim, channel, 0);
    ChannelHalfAngle halfAngles[3];
    // The previous frame's partner values, which must be this frame's own for it to stand in.
    Vec3 previousPartnerAngles;
    float previousPartnerPositions[3] = {};

    const std::size_t lastFrame = frames - 1;
    for (std::size_t k = 0; k < frames; ++k) {
        const bool hasNextFrame = k < lastFrame;
        PoseKey& key = keys[k];
        Vec3 angles, partnerAngles;
        for (int j = 0; j < 3; ++j) {
            const int channel = 3 + j;
            const float base = bone.defaultValue[channel];
            float a1 = base, a2 = base;
            if (anim.offset[channel] != 0) {
                const StoredValues stored = rotationValues(cursor[channel], hasNextFrame);
                const float scale = bone.valueScale[channel];
                a1 = base + stored.at * scale;
                a2 = base + stored.partner * scale;
            }
            (&angles.x)[j] = a1;
            (&partnerAngles.x)[j] = a2;
        }
        quatFromHalfAngles(halfAngles[0](angles.x), halfAngles[1](angles.y),
                           halfAngles[2](angles.z), key.rotation);
        key.turns = !vec3NearlyEqual(angles, partnerAngles);
        key.fromFiles = false;

        float positions[3] = {}, partnerPositions[3] = {};
        for (int j = 0; j < 3; ++j) {
            key.positionMode[j] = PositionMode::fixed;
            key.position[j] = 0;
            if (anim.offset[j] == 0) continue;
            const StoredValues stored = positionValues(cursor[j], hasNextFrame);
            // The last frame is posed with fraction 0, where the interpolation gives the stored
            // value itself; there is no next key to interpolate towards.
            key.positionMode[j] = stored.interpolate && hasNextFrame ? PositionMode::interpolate
                                                                     : PositionMode::stored;
            key.position[j] = std::int16_t(stored.at); // a stored int16, exactly
            positions[j] = stored.at;
            partnerPositions[j] = stored.partner;
        }

        if (k > 0) {
            PoseKey& previous = keys[k - 1];
            for (int j = 0; j < 3; ++j) {
                if (previous.turns && !sameBits((&previousPartnerAngles.x)[j], (&angles.x)[j]))
                    previous.fromFiles = true;
                if (previous.positionMode[j] == PositionMode::interpolate &&
                    !sameBits(previousPartnerPositions[j], positions[j]))
                    previous.fromFiles = true;
            }
        }
        previousPartnerAngles = partnerAngles;
        std::memcpy(previousPartnerPositions, partnerPositions, sizeof partnerPositions);

        if (hasNextFrame)
            for (int channel = 0; channel < boneChannelCount; ++channel)
                if (anim.offset[channel] != 0) cursor[channel].advance();
    }
}

} // namespace

const PoseKey* KeyframeTable::blendSet(std::int32_t sequence, int set) const {
    if (keys_.empty()) return nullptr;
    const SequenceKeys& at = sequences_[std::size_t(sequence)];
    return keys_.data() + at.first + std::size_t(set) * at.setSize;
}

std::size_t KeyframeTable::bytes() const {
    return keys_.size() * sizeof(PoseKey) + sequences_.size() * sizeof(SequenceKeys);
}

std::uint64_t KeyframeTable::bytesNeeded(const std::uint8_t* modelData) {
    const ModelHeader& header = headerOf(modelData);
    const std::int32_t boneCount = header.boneCount;
    std::uint64_t total = 0;
    for (std::int32_t i = 0; i < header.sequenceCount; ++i) {
        const SequenceRecord& sequence = sequenceAt(modelData, i);
        total += std::uint64_t(blendSetsRead(sequence.blendCount)) *
                     std::uint64_t(std::max(boneCount, 0)) * framesOf(sequence) * sizeof(PoseKey) +
                 sizeof(SequenceKeys);
        // Counts come from the file: stop adding before the sum could wrap.
        if (total > keyframeTableLimit) break;
    }
    return total;
}

KeyframeTable KeyframeTable::build(const ModelInstance& instance) {
    KeyframeTable table;
    const std::uint8_t* model = instance.modelData;
    if (bytesNeeded(model) > keyframeTableLimit) return table; // posed from the files

    const ModelHeader& header = headerOf(model);
    const int boneCount = header.boneCount;
    std::size_t keyCount = 0;
    table.sequences_.resize(std::size_t(header.sequenceCount));
    for (std::int32_t i = 0; i < header.sequenceCount; ++i) {
        const SequenceRecord& sequence = sequenceAt(model, i);
        SequenceKeys& at = table.sequences_[std::size_t(i)];
        at.first = keyCount;
        at.setSize = std::size_t(boneCount) * framesOf(sequence);
        keyCount += std::size_t(blendSetsRead(sequence.blendCount)) * at.setSize;
    }
    table.keys_.resize(keyCount);

    for (std::int32_t i = 0; i < header.sequenceCount; ++i) {
        const SequenceRecord& sequence = sequenceAt(model, i);
        const auto* block =
            reinterpret_cast<const BoneAnimRecord*>(instance.animationBlock(sequence));
        const std::size_t frames = framesOf(sequence);
        for (int set = 0; set < blendSetsRead(sequence.blendCount); ++set) {
            // Blend sets lie one after another in the block, boneCount records each.
            const BoneAnimRecord* setAnim = block + std::size_t(set) * std::size_t(boneCount);
            PoseKey* setKeys = table.keys_.data() + table.sequences_[std::size_t(i)].first +
                               std::size_t(set) * table.sequences_[std::size_t(i)].setSize;
            for (int b = 0; b < boneCount; ++b) {
                const BoneRecord& bone = *recordAt<BoneRecord>(model, header.boneOffset, b);
                PoseKey* boneKeys = setKeys + std::size_t(b) * frames;
                if (hasController(bone))
                    for (std::size_t k = 0; k < frames; ++k) boneKeys[k].fromFiles = true;
                else
                    convertBone(bone, setAnim[b], frames, boneKeys);
            }
        }
    }
    return table;
}
