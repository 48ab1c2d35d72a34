// The stored keyframes of a model's sequences, converted once when the model is loaded.
//
// Posing a frame from the files means walking every channel's runs and turning two angle triples
// per bone into quaternions (six sines and cosines each), for every bone of every blend set in
// every draw. None of that depends on the draw, only on the frame, so the loader converts every
// frame of every sequence once, right after validation, and the pose reads the result: per blend
// set, per bone, per frame one PoseKey holding the frame's rotation as a quaternion and its stored
// position values. A frame is interpolated towards the next frame's key, so a pose from the table
// is bit for bit the pose decoded from the files.
//
// Some keys are marked fromFiles and the pose decodes those from the files at draw time, as it
// does for every bone of a model without a table: the keys of bones that a bone controller adjusts
// (their angles depend on the instance's controller bytes), and the rare frame whose stored partner
// is not the next frame's value (a run storing more values than the frames it covers). A model
// whose table would need more than keyframeTableLimit bytes gets no table at all.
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
    stored,      // the frame's stored value alone
    interpolate, // the frame's stored value towards the next frame's by the frame fraction
};

// One bone at one frame of one blend set.
struct PoseKey {
    Quat rotation;            // the frame's angles as a quaternion
    std::int16_t position[3]; // the position channels' stored values at this frame
    PositionMode positionMode[3];
    bool turns;     // the angles of this frame and the next differ by more than 0.001 on some axis:
                    // the rotation is a slerp towards the next key's
    bool fromFiles; // decoded from the files at draw time instead (see the header comment)
};

inline constexpr std::size_t keyframeTableLimit = std::size_t(64) << 20;

class KeyframeTable {
  public:
    // The keys of one blend set of a sequence, bone b's key for frame k at [b * frames + k], where
    // frames is the sequence's frame count; nullptr when the model has no table.
    const PoseKey* blendSet(std::int32_t sequence, int set) const;
    // Memory the table takes, in bytes; 0 when the model has none.
    std::size_t bytes() const;
    // What the table would take for a validated model; more than keyframeTableLimit means none.
    static std::uint64_t bytesNeeded(const std::uint8_t* modelData);

    // Converts every sequence of a validated model whose buffers the instance holds.
    static KeyframeTable build(const ModelInstance& instance);

  private:
    struct SequenceKeys {
        std::size_t first = 0;   // index of the sequence's first key
        std::size_t setSize = 0; // keys per blend set
    };
    std::vector<PoseKey> keys_;
    std::vector<SequenceKeys> sequences_;
};
