// The stored keyframes of a model's sequences, converted once when the model is loaded.
//
// Posing a frame from the files means walking every channel's runs, turning two angle triples per
// bone into quaternions (six sines and cosines each) and scaling the stored positions, for every
// bone of every blend set in every draw. None of that depends on the draw, only on the frame, so
// the loader converts every frame of every sequence once, right after validation, and the pose
// reads the result: per blend set, per bone, per frame one PoseKey, holding exactly the values the
// draw-time decoders would compute, so a pose from the table is bit for bit the pose from the
// files.
//
// Bones with a bone controller on any channel are left out: their angles and positions depend on
// the instance's controller bytes, so the pose keeps decoding them at draw time. A model whose
// table would need more than keyframeTableLimit bytes gets no table at all and is posed from the
// files as before, with the same results.
#pragma once

#include "studio/math.h"
#include "studio/records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct ModelInstance;

// How a position channel reads at a frame (see positionValues in channel_stream.h).
enum class PositionMode : std::uint8_t {
    fixed,       // no stored animation: the bone's default value
    stored,      // the stored value positionAt[j] alone
    interpolate, // positionAt[j] towards positionPartner[j] by the frame fraction
};

// One bone at one frame of one blend set.
struct PoseKey {
    Quat rotation; // the frame's angles as a quaternion
    Quat partner;  // the partner frame's angles; read only when turns is set
    float positionAt[3];
    float positionPartner[3];
    PositionMode positionMode[3];
    bool turns; // the two angle triples differ by more than 0.001 on some axis: slerp between them
};

inline constexpr std::size_t keyframeTableLimit = std::size_t(64) << 20;

class KeyframeTable {
  public:
    // The keys of one blend set of a sequence, bone b's key for frame k at [b * frames + k], where
    // frames is the sequence's frame count; nullptr when the model has no table.
    const PoseKey* blendSet(std::int32_t sequence, int set) const;
    // Whether the table holds this bone (no bone controller adjusts it).
    bool holdsBone(int bone) const { return !keys_.empty() && boneHeld_[bone]; }
    // Memory the table takes, in bytes; 0 when the model has none.
    std::size_t bytes() const;
    // What the table would take for the model; more than keyframeTableLimit means no table.
    static std::uint64_t bytesNeeded(const std::uint8_t* modelData);

    // Converts every sequence of a validated, adopted model (see the header comment).
    static KeyframeTable build(const ModelInstance& instance);

  private:
    struct SequenceKeys {
        std::size_t first = 0; // index of the sequence's first key
        std::size_t setSize = 0;
    };
    std::vector<PoseKey> keys_;
    std::vector<SequenceKeys> sequences_;
    bool boneHeld_[maxBones] = {};
};
