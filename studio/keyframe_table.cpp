// Load-time conversion of the stored keyframes into PoseKeys.
#include "studio/keyframe_table.h"

#include "studio/channel_stream.h"
#include "studio/model_instance.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace {

const ModelHeader& headerOf(const std::uint8_t* modelData) {
    return *recordAt<ModelHeader>(modelData, 0);
}

const SequenceRecord& sequenceAt(const std::uint8_t* modelData, std::int32_t index) {
    return *recordAt<SequenceRecord>(modelData, headerOf(modelData).sequenceOffset, index);
}

// Frames the table keeps for a sequence: the pose reads frames 0 .. frameCount - 1.
std::size_t framesOf(const SequenceRecord& sequence) {
    // A copy: std::max must not bind a packed field.
    const std::int32_t frames = sequence.frameCount;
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

// Frames are converted a window at a time, so the working space stays small however long a
// sequence a file claims.
constexpr std::size_t framesPerWindow = 1024;

// Most channels hold their angle for many frames: equal bits give equal sines.
void halfAngles(const float* angles, std::size_t count, HalfAngle* halves) {
    HalfAngle half = halfAngle(angles[0]);
    halves[0] = half;
    for (std::size_t i = 1; i < count; ++i) {
        if (!sameBits(angles[i], angles[i - 1])) half = halfAngle(angles[i]);
        halves[i] = half;
    }
}

// Working space for one window of frames and the frame after it.
struct BoneFrames {
    static constexpr std::size_t capacity = framesPerWindow + 1;
    float stored[capacity], storedPartner[capacity];
    bool storedInterpolates[capacity];
    float angles[3][capacity], partnerAngles[3][capacity];
    HalfAngle halves[3][capacity];
};

// Frames first .. first + count - 1 of one bone in one blend set, as decodeBoneRotation and
// decodeBonePosition compute them for a bone without controllers. Channel by channel, each walking
// its runs once; the frame after the window is read too, for the partner checks.
void convertWindow(const BoneRecord& bone, const BoneAnimRecord& anim, RunAt* cursors,
                   std::size_t frames, std::size_t first, std::size_t count, BoneFrames& work,
                   PoseKey* keys) {
    const std::size_t read = first + count < frames ? count + 1 : count;
    for (int j = 0; j < 3; ++j) {
        const int channel = 3 + j;
        const float base = bone.defaultValue[channel], scale = bone.valueScale[channel];
        float* angles = work.angles[j];
        float* partners = work.partnerAngles[j];
        if (anim.offset[channel] == 0) {
            std::fill_n(angles, read, base);
            std::fill_n(partners, read, base);
        } else {
            decodeRuns(cursors[channel], frames, first, read, count,
                       {work.stored, work.storedPartner, work.storedInterpolates});
            for (std::size_t i = 0; i < read; ++i) {
                angles[i] = base + work.stored[i] * scale;
                partners[i] = base + work.storedPartner[i] * scale;
            }
        }
        halfAngles(angles, count, work.halves[j]);
    }

    for (std::size_t i = 0; i < count; ++i) {
        PoseKey& key = keys[first + i];
        quatFromHalfAngles(work.halves[0][i], work.halves[1][i], work.halves[2][i], key.rotation);
        key.turns = !vec3NearlyEqual(
            {work.angles[0][i], work.angles[1][i], work.angles[2][i]},
            {work.partnerAngles[0][i], work.partnerAngles[1][i], work.partnerAngles[2][i]});
        // A frame that turns stands in for the files only if the angles it turns towards are the
        // next frame's own. (A run storing more values than its frames can make even the last
        // frame turn, towards a value past the sequence.)
        bool partnerIsNext = !key.turns || first + i + 1 < frames;
        for (int j = 0; j < 3 && key.turns && partnerIsNext; ++j)
            partnerIsNext = sameBits(work.partnerAngles[j][i], work.angles[j][i + 1]);
        key.fromFiles = !partnerIsNext;
    }

    for (int j = 0; j < 3; ++j) {
        if (anim.offset[j] == 0) {
            for (std::size_t i = 0; i < count; ++i) {
                keys[first + i].positionMode[j] = PositionMode::fixed;
                keys[first + i].position[j] = 0;
            }
            continue;
        }
        decodeRuns(cursors[j], frames, first, read, count,
                   {work.stored, work.storedPartner, work.storedInterpolates});
        for (std::size_t i = 0; i < count; ++i) {
            PoseKey& key = keys[first + i];
            // The last frame is posed with fraction 0, where the interpolation gives the stored
            // value itself; there is no next key to interpolate towards.
            const bool interpolate = work.storedInterpolates[i];
            key.positionMode[j] = interpolate ? PositionMode::interpolate : PositionMode::stored;
            key.position[j] = std::int16_t(work.stored[i]); // a stored int16, exactly
            if (interpolate && !sameBits(work.storedPartner[i], work.stored[i + 1]))
                key.fromFiles = true;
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
    const int boneCount = std::max<std::int32_t>(header.boneCount, 0); // negative: no bones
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
    const auto work = std::make_unique_for_overwrite<BoneFrames>();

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
                if (hasController(bone)) {
                    for (std::size_t k = 0; k < frames; ++k) boneKeys[k].fromFiles = true;
                    continue;
                }
                RunAt cursors[boneChannelCount] = {};
                for (int channel = 0; channel < boneChannelCount; ++channel)
                    if (setAnim[b].offset[channel] != 0)
                        cursors[channel] = locateFrame(setAnim[b], channel, 0);
                for (std::size_t first = 0; first < frames; first += framesPerWindow)
                    convertWindow(bone, setAnim[b], cursors, frames, first,
                                  std::min(framesPerWindow, frames - first), *work, boneKeys);
            }
        }
    }
    return table;
}
