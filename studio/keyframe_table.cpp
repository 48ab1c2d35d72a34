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

// anglesToQuat with the last result kept: neighbouring frames share angles (a frame's partner is
// usually the next frame, and a held run repeats one value), and equal bits give equal results.
class QuatOfAngles {
  public:
    Quat operator()(const Vec3& angles) {
        if (std::memcmp(&angles, &lastAngles_, sizeof angles) != 0 || !valid_) {
            anglesToQuat(angles, last_);
            lastAngles_ = angles;
            valid_ = true;
        }
        return last_;
    }

  private:
    Vec3 lastAngles_;
    Quat last_;
    bool valid_ = false;
};

// Every frame of one bone in one blend set, as decodeBoneRotation and decodeBonePosition would
// compute it without controllers.
void convertBone(const BoneRecord& bone, const BoneAnimRecord& anim, std::size_t frames,
                 PoseKey* keys) {
    RunAt cursor[boneChannelCount] = {};
    for (int channel = 0; channel < boneChannelCount; ++channel)
        if (anim.offset[channel] != 0) cursor[channel] = locateFrame(anim, channel, 0);

    QuatOfAngles quatOf;
    const std::size_t lastFrame = frames - 1;
    for (std::size_t k = 0; k < frames; ++k) {
        const bool hasNextFrame = k < lastFrame;
        PoseKey& key = keys[k];
        float a1[3], a2[3];
        for (int j = 0; j < 3; ++j) {
            const int channel = 3 + j;
            const float base = bone.defaultValue[channel];
            if (anim.offset[channel] == 0) {
                a1[j] = a2[j] = base;
                continue;
            }
            const StoredValues stored = rotationValues(cursor[channel], hasNextFrame);
            const float scale = bone.valueScale[channel];
            a1[j] = base + stored.at * scale;
            a2[j] = base + stored.partner * scale;
        }
        const Vec3 angles1{a1[0], a1[1], a1[2]}, angles2{a2[0], a2[1], a2[2]};
        key.rotation = quatOf(angles1);
        key.turns = !vec3NearlyEqual(angles1, angles2);
        key.partner = key.turns ? quatOf(angles2) : key.rotation;

        for (int j = 0; j < 3; ++j) {
            if (anim.offset[j] == 0) {
                key.positionMode[j] = PositionMode::fixed;
                key.positionAt[j] = key.positionPartner[j] = 0.0f;
                continue;
            }
            const StoredValues stored = positionValues(cursor[j], hasNextFrame);
            key.positionMode[j] =
                stored.interpolate ? PositionMode::interpolate : PositionMode::stored;
            key.positionAt[j] = stored.at;
            key.positionPartner[j] = stored.partner;
        }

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
    for (int b = 0; b < boneCount; ++b)
        table.boneHeld_[b] = !hasController(*recordAt<BoneRecord>(model, header.boneOffset, b));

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
            PoseKey* setKeys = table.keys_.data() + table.sequences_[std::size_t(i)].first +
                               std::size_t(set) * table.sequences_[std::size_t(i)].setSize;
            // Blend sets lie one after another, boneCount records each.
            const BoneAnimRecord* setAnim = block + std::size_t(set) * std::size_t(boneCount);
            for (int b = 0; b < boneCount; ++b)
                if (table.boneHeld_[b])
                    convertBone(*recordAt<BoneRecord>(model, header.boneOffset, b), setAnim[b],
                                frames, setKeys + std::size_t(b) * frames);
        }
    }
    return table;
}
