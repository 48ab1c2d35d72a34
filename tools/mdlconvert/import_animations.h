// glTF animations sampled into the model's sequences: each joint's translation and rotation
// tracks (linear, step or cubic) at the sequence's frames, as channel values over the bones'
// defaults and scales (those our export recorded, kept where they hold the values).
#pragma once

#include "tools/mdlconvert/gltf_import.h"
#include "tools/mdlconvert/import_skeleton.h"
#include "tools/mdlconvert/import_work.h"
#include "tools/modelwriter/model_writer.h"

#include <tiny_gltf.h>

#include <array>
#include <optional>
#include <vector>

namespace mdlconvert::importing {

struct Track {
    std::vector<double> times;
    std::vector<double> values; // per key: components (x3 for CUBICSPLINE: in, value, out)
    int components = 0;
    int mode = 0; // 0 linear, 1 step, 2 cubic
};

std::vector<double> sampleTrack(const Track& t, double time);

// Per node: the tracks of the animation that move it.
struct AnimationTracks {
    std::vector<std::optional<Track>> translation, rotation, scale;
    double start = 0, end = 0; // the first key and the last, over all tracks
};

AnimationTracks readTracks(const tinygltf::Model& m, const tinygltf::Animation& a,
                           const Skeleton& s, ImportWork& work);

struct Controllers {
    std::vector<double> adjust; // per controller, what our export's pose added
};

// An animation sampled at its frames (`recorded`: what our export recorded of it, its rate, frame
// count and motion): per bone the six channel values (position, then rotation
// angles) of each frame, and for bones whose recorded scales are kept the rotation each frame
// aims at. The sequence holds no blends yet.
struct SampledAnimation {
    mdl::SequenceDesc seq;
    std::vector<std::array<std::vector<double>, 6>> values;
    std::vector<std::vector<Rotation>> targets;
    int scaleMoves = 0; // bones whose scale the animation changes (a bone cannot scale)
};

SampledAnimation sampleAnimation(const tinygltf::Model& m, const tinygltf::Animation& a,
                                 const tinygltf::Value& recorded, const Skeleton& s,
                                 const ImportOptions& options, const mdl::ModelDesc& model,
                                 const Controllers& controllers, const std::vector<bool>& keepScale,
                                 ImportWork& work);

// Each bone channel's scale, chosen over every animation together so that each of them is stored
// exactly: the recorded one where it holds every animation's values, else the largest deviation
// from the default over 32767. Returns per bone whether its recorded rotation scales were kept.
std::vector<bool> chooseScales(const std::vector<SampledAnimation>& animations,
                               const std::vector<bool>& keepScale, mdl::ModelDesc& model);

// The sampled animation as a sequence with the model's scales.
mdl::SequenceDesc encodeAnimation(const SampledAnimation& a, const mdl::ModelDesc& model,
                                  const Controllers& controllers,
                                  const std::vector<bool>& scalesKept);

// A one-frame sequence holding the rest pose, for slots no animation was placed at.
mdl::SequenceDesc restPose(std::size_t bones);

} // namespace mdlconvert::importing
