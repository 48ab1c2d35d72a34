// Load-time conversion of the stored keyframes into PoseKeys.
#include "studio/keyframe_table.h"

#include "studio/channel_stream.h"
#include "studio/model_instance.h"

#include <algorithm>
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

// A blend set's keys are converted a chunk of consecutive keys at a time (bone after bone, frame
// after frame, as the table holds them), so the working space stays small however long a sequence
// a file claims, and the loops over a chunk's keys are long whatever the sequences' lengths.
constexpr std::size_t chunkKeys = 512;

// Working space for one chunk: a column per rotation axis (the angles, and the sines and cosines of
// their halves), and the keys' rotations and turns, computed from those in a loop the compiler
// vectorises before they go to the keys. A column has room for the key after the chunk, read ahead
// for the last bone's turn when it goes on in the next chunk; the padding keeps columns from
// starting at the same offsets in a page.
struct ChunkColumns {
    static constexpr std::size_t length = chunkKeys + 16;
    float angles[3][length];
    float sines[3][length], cosines[3][length];
    Quat rotations[length];
    bool turns[length];
};

// Where a chunk's keys lie: the bone and frame of its first key, and the bone's run cursors when
// the chunk goes on with a bone the previous chunk began.
struct ChunkStart {
    int bone = 0;
    std::size_t frame = 0;
    RunAt cursors[boneChannelCount] = {};
};

// The half angles' sines and cosines of angles[0 .. count - 1].
void halfAngles(const float* angles, std::size_t count, float* sines, float* cosines) {
    for (std::size_t i = 0; i < count; ++i) {
        const HalfAngle half = halfAngle(angles[i]);
        sines[i] = half.sin;
        cosines[i] = half.cos;
    }
}

// count copies of one angle, with its half angle's sine and cosine.
void holdAngle(float angle, std::size_t count, float* angles, float* sines, float* cosines) {
    const HalfAngle half = halfAngle(angle);
    for (std::size_t i = 0; i < count; ++i) {
        angles[i] = angle;
        sines[i] = half.sin;
        cosines[i] = half.cos;
    }
}

// Where decodeAngles writes one rotation axis, a key per entry.
struct AxisColumns {
    float* angles;
    float* sines;
    float* cosines;
};

// One rotation axis of one bone for frames first .. first + read - 1 of a sequence of `frames`
// frames, with the sines and cosines of their half angles: the count frames of the bone in the
// chunk, and the frame after them when the bone goes on in the next chunk (read = count + 1). A
// frame whose partner is not the next frame's angle is marked fromFiles in keys (keys[0] is the
// frame `first`).
void decodeAngles(const BoneRecord& bone, const BoneAnimRecord& anim, RunAt& cursor, int j,
                  std::size_t frames, std::size_t first, std::size_t count, std::size_t read,
                  const AxisColumns& out, PoseKey* keys) {
    const int channel = 3 + j;
    const float base = bone.defaultValue[channel], scale = bone.valueScale[channel];
    if (anim.offset[channel] == 0) {
        holdAngle(base, read, out.angles, out.sines, out.cosines);
        return;
    }
    walkRuns(cursor, read, count, [&](const RunStretch& s) {
        float* angles = out.angles + s.first;
        for (std::size_t t = 0; t < s.moving; ++t)
            angles[t] = base + s.at.value(s.at.kk + int(t)) * scale;
        halfAngles(angles, s.moving, out.sines + s.first, out.cosines + s.first);
        const int valid = s.at.validCount();
        holdAngle(base + s.at.value(valid - 1) * scale, s.count - s.moving, angles + s.moving,
                  out.sines + s.first + s.moving, out.cosines + s.first + s.moving);
        const std::size_t last = s.first + s.count - 1;
        if (last >= count) return; // the frame read ahead
        if (first + s.first + s.count == frames) {
            // The sequence's last frame turns towards its run's next stored value, if any: a value
            // past the sequence.
            if (valid > s.at.kk + int(s.count)) keys[last].fromFiles = true;
        } else if (s.endsRun && valid > s.at.totalCount()) {
            keys[last].fromFiles = true; // towards a value the run stores past its frames
        }
    });
}

// One position axis of one bone, as decodeAngles for a rotation axis, into the keys' stored values
// and modes (keys[0] is the frame `first`). Keys start out zero: a position without stored values
// stays fixed at 0.
void decodePositions(const BoneAnimRecord& anim, RunAt& cursor, int j, std::size_t frames,
                     std::size_t first, std::size_t count, PoseKey* keys) {
    if (anim.offset[j] == 0) return;
    walkRuns(cursor, count, count, [&](const RunStretch& s) {
        PoseKey* out = keys + s.first;
        for (std::size_t t = 0; t < s.moving; ++t) {
            out[t].position[j] = s.at.stored(s.at.kk + int(t));
            out[t].positionMode[j] = PositionMode::interpolate;
        }
        const int valid = s.at.validCount(), total = s.at.totalCount();
        const std::int16_t held = s.at.stored(valid - 1);
        for (std::size_t t = s.moving; t < s.count; ++t) {
            out[t].position[j] = held;
            out[t].positionMode[j] = PositionMode::stored;
        }
        PoseKey& last = out[s.count - 1];
        if (first + s.first + s.count == frames) {
            // The last frame is posed with fraction 0, where the interpolation gives the stored
            // value itself; there is no next key to interpolate towards.
            last.positionMode[j] = PositionMode::stored;
        } else if (s.endsRun && valid < total) {
            // From the repeated tail into the next run.
            last.positionMode[j] = PositionMode::interpolate;
        } else if (s.endsRun && valid > total) {
            last.fromFiles = true; // towards a value the run stores past its frames
        }
    });
}

// Keys keys[0 .. count - 1] of one blend set, from `start` on: bone by bone, each of its channels
// walking its runs once. Keys of a bone a controller adjusts are marked fromFiles.
void convertChunk(const std::uint8_t* model, const BoneAnimRecord* setAnim, std::size_t frames,
                  ChunkStart& start, std::size_t count, ChunkColumns& work, PoseKey* keys) {
    const ModelHeader& header = headerOf(model);
    // Bone by bone; keys[i] is frame (firstFrame + i) % frames of its bone.
    const std::size_t firstFrame = start.frame;
    for (std::size_t at = 0; at < count;) {
        const BoneRecord& bone = *recordAt<BoneRecord>(model, header.boneOffset, start.bone);
        const BoneAnimRecord& anim = setAnim[start.bone];
        const std::size_t n = std::min(frames - start.frame, count - at);
        const bool goesOn = start.frame + n < frames;
        const std::size_t read = goesOn ? n + 1 : n;
        if (hasController(bone)) {
            for (int j = 0; j < 3; ++j)
                holdAngle(0.0f, read, work.angles[j] + at, work.sines[j] + at,
                          work.cosines[j] + at);
            for (std::size_t k = at; k < at + n; ++k) keys[k].fromFiles = true;
        } else {
            if (start.frame == 0)
                for (int channel = 0; channel < boneChannelCount; ++channel)
                    if (anim.offset[channel] != 0)
                        start.cursors[channel] = locateFrame(anim, channel, 0);
            for (int j = 0; j < 3; ++j) {
                decodeAngles(bone, anim, start.cursors[3 + j], j, frames, start.frame, n, read,
                             {work.angles[j] + at, work.sines[j] + at, work.cosines[j] + at},
                             keys + at);
                decodePositions(anim, start.cursors[j], j, frames, start.frame, n, keys + at);
            }
        }
        at += n;
        if (goesOn)
            start.frame += n;
        else
            start = {start.bone + 1, 0, {}};
    }
    // The frame after the chunk, when no bone goes on: any angles, its turn is cleared below.
    if ((firstFrame + count) % frames == 0)
        for (int j = 0; j < 3; ++j) work.angles[j][count] = work.angles[j][count - 1];

    for (std::size_t i = 0; i < count; ++i) {
        quatFromHalfAngles({work.sines[0][i], work.cosines[0][i]},
                           {work.sines[1][i], work.cosines[1][i]},
                           {work.sines[2][i], work.cosines[2][i]}, work.rotations[i]);
        // The angles of this frame and the next differ by more than 0.001 on some axis.
        work.turns[i] =
            !vec3NearlyEqual({work.angles[0][i], work.angles[1][i], work.angles[2][i]},
                             {work.angles[0][i + 1], work.angles[1][i + 1], work.angles[2][i + 1]});
    }
    for (std::size_t i = 0; i < count; ++i) {
        keys[i].rotation = work.rotations[i];
        keys[i].turns = work.turns[i];
    }
    // A bone's last frame turns towards nothing.
    for (std::size_t k = frames - 1 - firstFrame; k < count; k += frames) keys[k].turns = false;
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
    // Value-initialised: no stored position (fixed at 0), not turning, not from the files. The
    // conversion writes what differs.
    table.keys_.resize(keyCount);
    const auto work = std::make_unique_for_overwrite<ChunkColumns>();

    for (std::int32_t i = 0; i < header.sequenceCount; ++i) {
        const SequenceRecord& sequence = sequenceAt(model, i);
        const auto* block =
            reinterpret_cast<const BoneAnimRecord*>(instance.animationBlock(sequence));
        const SequenceKeys& at = table.sequences_[std::size_t(i)];
        for (int set = 0; set < blendSetsRead(sequence.blendCount); ++set) {
            // Blend sets lie one after another in the block, boneCount records each.
            const BoneAnimRecord* setAnim = block + std::size_t(set) * std::size_t(boneCount);
            PoseKey* setKeys = table.keys_.data() + at.first + std::size_t(set) * at.setSize;
            ChunkStart start;
            for (std::size_t first = 0; first < at.setSize; first += chunkKeys)
                convertChunk(model, setAnim, framesOf(sequence), start,
                             std::min(chunkKeys, at.setSize - first), *work, setKeys + first);
        }
    }
    return table;
}
