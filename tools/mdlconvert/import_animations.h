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

struct AnimationTracks {
    std::vector<std::optional<Track>> translation, rotation; // per bone
    double end = 0;
};

AnimationTracks readTracks(const tinygltf::Model& m, const tinygltf::Animation& a,
                           const Skeleton& s, ImportWork& work);

struct Controllers {
    std::vector<double> adjust; // per controller, what our export's pose added
};

mdl::SequenceDesc sampleAnimation(const tinygltf::Model& m, const tinygltf::Animation& a,
                                  const Skeleton& s, const ImportOptions& options,
                                  mdl::ModelDesc& model, const Controllers& controllers,
                                  const std::vector<bool>& keepScale, ImportWork& work);

// A one-frame sequence holding the rest pose, for slots no animation was placed at.
mdl::SequenceDesc restPose(std::size_t bones);

} // namespace mdlconvert::importing
