// Load-time conversion of the stored keyframes into PoseKeys.
#include "studio/keyframe_table.h"

#include "studio/channel_stream.h"
#include "studio/model_instance.h"

#include <algorithm>
#include <bit>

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
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// One channel's stored values at every frame, walking its runs once. read is rotationValues or
// positionValues, passed as a function object so that it is inlined into the walk.
template <class ReadValues>
void walkChannel(const BoneAnimRecord& anim, int channel, std::size_t frames, ReadValues read,
                 StoredValues* out) {
    RunAt at = locateFrame(anim, channel, 0);
    for (std::size_t k = 0; k < frames; ++k) {
        const bool hasNextFrame = k + 1 < frames;
        out[k] = read(at, hasNextFrame);
        if (hasNextFrame) at.advance();
    }
}

// Working space for one bone's frames, sized once per table for its longest sequence.
struct BoneFrames {
    std::vector<StoredValues> stored;
    std::vector<float> angles[3], partnerAngles[3];
    std::vector<HalfAngle> halves[3];

    explicit BoneFrames(std::size_t frames) : stored(frames) {
        for (int j = 0; j < 3; ++j) {
            angles[j].resize(frames);
            partnerAngles[j].resize(frames);
            halves[j].resize(frames);
        }
    }
};

// Every frame of one bone in one blend set, as decodeBoneRotation and decodeBonePosition compute
// it for a bone without controllers. Channel by channel: each walks its runs once.
void convertBone(const BoneRecord& bone, const BoneAnimRecord& anim, std::size_t frames,
                 BoneFrames& work, PoseKey* keys) {
    for (int j = 0; j < 3; ++j) {
        const int channel = 3 + j;
        const float base = bone.defaultValue[channel], scale = bone.valueScale[channel];
        float* angles = work.angles[j].data();
        float* partners = work.partnerAngles[j].data();
        if (anim.offset[channel] == 0) {
            std::fill_n(angles, frames, base);
            std::fill_n(partners, frames, base);
        } else {
            walkChannel(
                anim, channel, frames,
                [](const RunAt& at, bool hasNext) { return rotationValues(at, hasNext); },
                work.stored.data());
            for (std::size_t k = 0; k < frames; ++k) {
                angles[k] = base + work.stored[k].at * scale;
                partners[k] = base + work.stored[k].partner * scale;
            }
        }
        // Most channels hold their angle for many frames: equal bits give equal sines.
        HalfAngle* halves = work.halves[j].data();
        for (std::size_t k = 0; k < frames; ++k)
            halves[k] =
                k > 0 && sameBits(angles[k], angles[k - 1]) ? halves[k - 1] : halfAngle(angles[k]);
    }

    for (std::size_t k = 0; k < frames; ++k) {
        PoseKey& key = keys[k];
        quatFromHalfAngles(work.halves[0][k], work.halves[1][k], work.halves[2][k], key.rotation);
        key.turns = !vec3NearlyEqual(
            {work.angles[0][k], work.angles[1][k], work.angles[2][k]},
            {work.partnerAngles[0][k], work.partnerAngles[1][k], work.partnerAngles[2][k]});
        // A frame stands in for the files only if the angles it turns towards are the next
        // frame's own.
        bool partnerIsNext = true;
        for (int j = 0; j < 3 && key.turns; ++j)
            partnerIsNext &= sameBits(work.partnerAngles[j][k], work.angles[j][k + 1]);
        key.fromFiles = !partnerIsNext;
    }

    for (int j = 0; j < 3; ++j) {
        if (anim.offset[j] == 0) {
            for (std::size_t k = 0; k < frames; ++k) {
                keys[k].positionMode[j] = PositionMode::fixed;
                keys[k].position[j] = 0;
            }
            continue;
        }
        walkChannel(
            anim, j, frames,
            [](const RunAt& at, bool hasNext) { return positionValues(at, hasNext); },
            work.stored.data());
        for (std::size_t k = 0; k < frames; ++k) {
            const StoredValues& stored = work.stored[k];
            const bool hasNextFrame = k + 1 < frames;
            // The last frame is posed with fraction 0, where the interpolation gives the stored
            // value itself; there is no next key to interpolate towards.
            const bool interpolate = stored.interpolate && hasNextFrame;
            keys[k].positionMode[j] =
                interpolate ? PositionMode::interpolate : PositionMode::stored;
            keys[k].position[j] = std::int16_t(stored.at); // a stored int16, exactly
            if (interpolate && !sameBits(stored.partner, work.stored[k + 1].at))
                keys[k].fromFiles = true;
        }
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
    std::size_t longest = 1;
    for (std::int32_t i = 0; i < header.sequenceCount; ++i)
        longest = std::max(longest, framesOf(sequenceAt(model, i)));
    BoneFrames work(longest);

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
                    convertBone(bone, setAnim[b], frames, work, boneKeys);
            }
        }
    }
    return table;
}
