// Blend bones: the format binds a vertex to one bone, glTF weighs it over several joints. For a
// set of joints and their weights (a vertex's, rounded to sixteenths to group its neighbours), a
// blend bone follows the blend of those joints' skinning transforms (their rotations by normalised
// quaternion interpolation, about the group's centre, whose place is blended linearly), as a child
// of the heaviest joint, every frame stored through the bone channels like any other bone's.
//
// The bones the format has room for after the real ones go to the groups whose vertices they
// bring nearest glTF's skinning (each vertex's largest deviation over sample frames of every
// animation, to the fourth power so that the largest weigh the most, summed); each vertex weighted
// to several joints then follows whichever of its heaviest joint and the blend bones of its joints
// poses it best.
#pragma once

#include "tools/mdlconvert/import_animations.h"
#include "tools/mdlconvert/import_meshes.h"
#include "tools/mdlconvert/import_skeleton.h"
#include "tools/mdlconvert/import_work.h"
#include "tools/modelwriter/model_writer.h"

#include <utility>
#include <vector>

namespace mdlconvert::importing {

struct BlendBone {
    std::vector<std::pair<int, double>> joints; // (bone, weight), heaviest first, summing to 1
    double pivot[3] = {0, 0, 0};                // model space at rest, at the model's size
};

// Chooses up to `room` blend bones for the meshes' vertices weighted to several joints and binds
// each such vertex to its best bone (blend bone i is bone `firstBone + i`). `size`: the model's
// size factor (positions are read unscaled).
std::vector<BlendBone> chooseBlendBones(std::vector<SourceMesh>& meshes, const Skeleton& s,
                                        double size,
                                        const std::vector<SampledAnimation>& animations,
                                        int firstBone, int room, ImportWork& work);

// Appends the blend bones to the model's bones, their rest frames to `restModel`, and their
// values at every frame to every sampled animation.
void addBlendBones(const std::vector<BlendBone>& blends, const Skeleton& s,
                   std::vector<SampledAnimation>& animations, mdl::ModelDesc& model,
                   std::vector<M4>& restModel);

} // namespace mdlconvert::importing
