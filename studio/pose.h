// Skeletal pose of a studio model for one draw.
//
// setupBones decodes the current sequence's run-length animation data at the instance's frame,
// adds the bone-controller and mouth adjustments, interpolates between the two frames around the
// frame position, blends the sequence's 1, 2 or 4 stored poses and walks the bone hierarchy into
// boneTransforms. The lighting and mesh code read boneTransforms within the same draw.
//
// The working buffers are module-wide and shared by every instance, so draws must not overlap.
// The model has been validated at load (bone count, parents before children, runs covering every
// frame, indices in range); nothing here checks the file again.
#pragma once

#include "studio/math.h"
#include "studio/model_instance.h"
#include "studio/records.h"

struct PoseBuffer {
    Vec3 positions[maxBones];
    Quat rotations[maxBones];
};

// Entry b receives the pose of blend set b; after blending entry 0 holds the final pose.
extern PoseBuffer poseBuffers[4];
// Bone-to-model transform of each bone, valid from setupBones until the end of the draw.
extern Mat3x4 boneTransforms[maxBones];

// The value a controller record stands for at the instance's stored position (its slot's byte, or
// the mouth byte for slots above 3), in the record's units (degrees for rotations).
float controllerValue(const ModelInstance& instance, const BoneControllerRecord& controller);

// Rewrites instance.boneAdjust from the controller bytes and the mouth byte. A controller whose
// kind (without the wrap bit) is not exactly one of 1, 2, 4, 8, 16, 32 keeps its old adjustment.
void computeBoneAdjust(ModelInstance& instance);

// The rotation of one bone at frame k + s (0 <= s < 1). hasNextFrame is false when frame k is the
// sequence's last frame: its partner is then frame k itself, so nothing past the channel's last run
// is read.
Quat decodeBoneRotation(const ModelInstance& instance, int k, float s, const BoneRecord& bone,
                        const BoneAnimRecord& anim, bool hasNextFrame = true);

// The position of one bone at frame k + s. Unlike the rotation, a frame that holds a run's last
// stored value is not interpolated towards the next run.
Vec3 decodeBonePosition(const ModelInstance& instance, int k, float s, const BoneRecord& bone,
                        const BoneAnimRecord& anim, bool hasNextFrame = true);

// Decodes the blend set starting at firstAnim into target at the given frame position, then zeroes
// the position axes of the sequence's motion bone named by motionFlags. The instance's boneAdjust
// must already be current (computeBoneAdjust).
void poseSequence(ModelInstance& instance, PoseBuffer& target, const SequenceRecord& sequence,
                  const BoneAnimRecord* firstAnim, float framePosition);

// a becomes the blend of a towards b by fraction (clamped to [0, 1]); b's rotations may be negated.
void blendPoses(const ModelInstance& instance, PoseBuffer& a, PoseBuffer& b, float fraction);

// Poses the current sequence into poseBuffers and boneTransforms. An out-of-range sequenceIndex is
// reset to 0 in the instance.
void setupBones(ModelInstance& instance);
