// Turning authored motion into the model's animation tracks.
//
// A sequence is written as a function from a frame position to a Pose. Sampling it at every frame,
// adding follow-through to the loose parts (antenna, pennant, scarf, backpack) and quantising every
// channel to the bone's value scale gives the per-frame int16 values the model file stores.
// Channels that never leave their default are stored as "no animation".
#pragma once

#include "tools/character/skeleton.h"
#include "tools/modelwriter/model_writer.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace character {

// A smooth curve through keys (frame, value): cubic with Catmull-Rom slopes, flat at both ends.
class Track {
  public:
    Track(std::initializer_list<std::pair<float, float>> keys);
    float operator()(float frame) const;

  private:
    std::vector<std::pair<float, float>> keys_;
};

// Smooth 0..1 ramp between two frames.
float ramp(float frame, float from, float to);
// A loop-safe wave: sin(2 pi (frame / period + phase)).
float wave(float frame, float period, float phase = 0);

using PoseFunction = std::function<Pose(float frame)>;

struct SequenceSpec {
    std::string name;
    float framesPerSecond = 15;
    int frameCount = 2;             // the last frame repeats the first when the sequence loops
    std::vector<PoseFunction> sets; // 1, 2 or 4 blend sets
    std::array<int, 2> blendKind{};
    std::array<float, 2> blendStart{};
    std::array<float, 2> blendEnd{};
    int group = 0;
    bool followThrough = true;
};

// Value scales of the stored channels: 1/64 model unit and 1/2048 radian per step.
inline constexpr float positionScale = 1.0f / 64.0f;
inline constexpr float rotationScale = 1.0f / 2048.0f;

// The poses of every frame of one blend set, with follow-through added.
std::vector<Pose> samplePoses(const SequenceSpec& spec, int set);

// Quantises the sampled poses; throws std::runtime_error if a value does not fit in int16.
mdl::SequenceDesc encodeSequence(const SequenceSpec& spec);

} // namespace character
